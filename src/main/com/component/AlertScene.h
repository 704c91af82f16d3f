#pragma once

#include "com/component/PopupBase.h"
#include "platform/display/Button.h"
#include "platform/display/TextField.h"

#include <functional>
#include <memory>
#include <string>

namespace com::component {

class AlertSceneControl;

// The message box: a 687 x 444 box in the middle of the stage with an HTML message and no
// button, OK, or OK and Cancel, over a dark dimmer that takes every touch. Restyled alerts
// override the protected init hooks.
class AlertScene : public PopupBase {
public:
    static constexpr float BOX_WIDTH = 687;
    static constexpr float BOX_HEIGHT = 444;
    static constexpr float TEXT_WIDTH = 500;
    static constexpr float TEXT_HEIGHT = 100;

    explicit AlertScene(std::function<void()> okFun = {}, std::function<void()> cancelFun = {});
    ~AlertScene() override;

    void initView();
    // 1: OK alone; 2: OK and Cancel; anything else: no buttons. Then makes the control.
    void initBtns(std::uint32_t count = 0);
    // The message as HTML, centred on the box and moved down by offset (negative: up).
    void initText(const std::string& text, std::int32_t offset = 0, const std::string& vAlign = "center");
    virtual void initControl();

    std::shared_ptr<platform::Sprite> panelS;
    std::shared_ptr<platform::Image> bgI;
    std::shared_ptr<platform::Button> okB;
    std::shared_ptr<platform::Button> cancelB;
    std::shared_ptr<platform::TextField> tipsT;
    bool haveInit = false;
    std::function<void()> okFun;
    std::function<void()> cancelFun;
    // Called once when the alert is disposed, however that happens: whoever keeps the alert
    // (the root) forgets it there.
    std::function<void(AlertScene&)> disposedF;

    std::uint32_t buttonCount() const { return count_; }
    const std::shared_ptr<AlertSceneControl>& control() const { return control_; }

    // Also forgets this alert wherever it is still named (the control's instance, disposedF).
    void dispose() override;

protected:
    void initAlphaBg(std::shared_ptr<platform::Texture> texture = nullptr, std::uint32_t colour = 0,
                     float alpha = 1, float layerAlpha = 0,
                     std::optional<platform::Rect> grid = std::nullopt) override;
    virtual void initBgI();
    virtual void initOkB();
    virtual void initCancelB();
    virtual void initOkBdx();
    virtual void initOkBdy();

private:
    void makeOk();
    void makeCancel();
    std::uint32_t count_ = 0;
    std::shared_ptr<AlertSceneControl> control_;
};

// Wires the alert's buttons to the caller's callbacks. Each alert owns its control; instance()
// is the control of the newest alert and is empty once that alert is disposed.
class AlertSceneControl : public std::enable_shared_from_this<AlertSceneControl> {
public:
    AlertSceneControl(AlertScene& alertScene, std::function<void()> okFun = {},
                      std::function<void()> cancelFun = {});
    ~AlertSceneControl();

    static std::shared_ptr<AlertSceneControl> instance();
    static void clearInstance(const AlertSceneControl* control = nullptr);

    // Listens to the alert's buttons; called once the control is owned.
    void wire();
    // A button acts once: the first press of OK or Cancel runs its callback and starts the
    // closing; later presses of either do nothing.
    void okBHandler();
    void cancelBHandler();
    void show(const std::string& text, std::int32_t offset = 0);

    // The alert, or null once it is disposed or gone.
    AlertScene* alertScene() const { return alert_; }
    // Called by the alert when it is disposed or destroyed: the control then does nothing.
    void detach() { alert_ = nullptr; }
    bool acted() const { return acted_; }

private:
    void act(std::function<void()> fn);
    // The alert owns this control, but a caller may keep instance() past the alert: the alert
    // detaches itself when it is disposed or destroyed, so this never dangles.
    AlertScene* alert_;
    std::function<void()> okFun_, cancelFun_;
    bool acted_ = false;
};

} // namespace com::component
