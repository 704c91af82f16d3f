#pragma once

#include "com/component/PopupBase.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>

namespace com::component {

class BusyScene;

// Shows and hides the busy overlay: a flag, not a count.
class BusySceneControl {
public:
    explicit BusySceneControl(BusyScene& busyScene);
    ~BusySceneControl();

    // The control of the overlay that exists, or null.
    static BusySceneControl* instance();

    void showBusy();
    // Hides it and rewinds the spinner to its first frame.
    void hideBusy();

private:
    BusyScene* busy_; // the overlay owns this control
};

// The busy overlay: a transparent blocker over the whole stage that swallows every touch while
// it is visible, with a looping spinner in the middle. Its dimmer layer stays at alpha 0.
class BusyScene : public PopupBase {
public:
    BusyScene();

    std::shared_ptr<platform::MovieClip> busyClip;
    std::shared_ptr<platform::TextField> tipsT;

    void updateTipsT(const std::string& text = "");
    BusySceneControl* control() const { return control_.get(); }
    void dispose() override;

protected:
    virtual void createView();
    virtual void createTips();
    virtual void initControl();

private:
    std::unique_ptr<BusySceneControl> control_;
};

} // namespace com::component
