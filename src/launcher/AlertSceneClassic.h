#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace launcher {

class AlertSceneClassicControl;

// The launcher's alert, drawn in screen pixels before the main module exists: a full-screen
// dimmer, a centred box with a title, a content text centred on y = 200 of the box, and one or
// two buttons. Made once and kept; each showing replaces its texts and actions.
class AlertSceneClassic : public platform::Sprite {
public:
    using Action = std::function<void()>;

    static constexpr float TITLE_WIDTH = 400;
    static constexpr float CONTENT_WIDTH = 600;
    static constexpr float CONTENT_CENTRE_Y = 200;

    AlertSceneClassic();

    // Lays out for the screen; called when the alert arrives on the stage (and on resize).
    void layout(float screenWidth, float screenHeight);
    // 1: OK centred; 2: OK and cancel 40 apart around the centre line; other counts change nothing.
    void initBtns(int count);
    void setTitleText(const std::string& text);
    void setContentText(const std::string& text);

    Action okCallBack;
    Action cancelCallBack;

    const std::shared_ptr<platform::Sprite>& box() const { return box_; }
    const std::shared_ptr<platform::DisplayObject>& dimmer() const { return dimmer_; }
    const std::shared_ptr<platform::TextField>& titleField() const { return title_; }
    const std::shared_ptr<platform::TextField>& contentField() const { return content_; }
    const std::shared_ptr<platform::Sprite>& okButton() const { return confirebtn_upS; }
    const std::shared_ptr<platform::Sprite>& cancelButton() const { return cancelbtn_upS; }
    int buttonCount() const { return buttons_; }
    // Counts showings, so that a click acts only for the showing it belongs to.
    unsigned showing() const { return showing_; }
    void nextShowing() { ++showing_; }

private:
    friend class AlertSceneClassicControl;
    std::shared_ptr<platform::Sprite> makeButton(const std::string& picture, const std::string& name);

    std::shared_ptr<platform::DisplayObject> dimmer_;
    std::shared_ptr<platform::Sprite> box_;
    std::shared_ptr<platform::TextField> title_, content_;
    std::shared_ptr<platform::Sprite> confirebtn_upS, cancelbtn_upS;
    std::shared_ptr<AlertSceneClassicControl> control_;
    float boxW_ = 0, boxH_ = 0;
    int buttons_ = 0;
    unsigned showing_ = 0;
};

// The click handling of one showing: OK or cancel runs that showing's action once, then takes
// the alert off the display (unless the action showed it again).
class AlertSceneClassicControl : public std::enable_shared_from_this<AlertSceneClassicControl> {
public:
    static std::weak_ptr<AlertSceneClassicControl> instance;

    explicit AlertSceneClassicControl(const std::shared_ptr<AlertSceneClassic>& alert);
    ~AlertSceneClassicControl();
    void listen();

private:
    void click(bool ok);
    std::weak_ptr<AlertSceneClassic> alert_;
    unsigned showing_;
    int okListener_ = 0, cancelListener_ = 0;
};

} // namespace launcher
