/*
 * Shows a panel with a close button and switches its content between the notices and the activity
 * centre. The popup can exist before its atlas is loaded, so the panel and its buttons wait for
 * build, which makes them, lets the control wire them and then selects the notices. closeBtn
 * doubles as the sign that build has run. setPanleState makes a tab's content the first time it is
 * shown and afterwards just toggles its visibility, so switching tabs does not request the notices
 * again.
 */
#include "com/hall/activity/ActivityPanle.h"
#include "com/core/util/InstanceSlot.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"

#include "com/hall/activity/ActivityCenter.h"
#include "com/hall/activity/GameAnnouncement.h"
#include "com/hall/control/HallHooks.h"
#include "platform/anim/Juggler.h"

namespace com::hall::activity {

using namespace com::hall::popup;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
using Instance = com::core::util::InstanceSlot<ActivityPanleControl>;
constexpr float kContentX = 26, kContentY = 124;
} // namespace

std::shared_ptr<ActivityPanle> ActivityPanle::create() {
    return createOnFourthAtlas<ActivityPanle>(MARKER);
}

ActivityPanle::ActivityPanle() {
    setName("ActivityPanle");
    lobbyDimmer();
}

void ActivityPanle::build() {
    auto frame = makeFrame("closeBtn");
    // From here on built() is true; without it the setPanleState call at the end of build would
    // return at once.
    closeBtn = frame.close;
    auto p = frame.panel;
    // The activity centre's tab is made and wired, but has no place on the panel.
    activityB = tabButton("activity_btn_up", "activity_btn_down");
    activityB->setName("activityB");
    // (1120 - 240) / 2 = 440 centres a tab 240 wide on a panel 1120 wide.
    announcementB = tabButton("activity_noticebtn_up", "activity_noticebtn_down", (1120 - 240) / 2, 9);
    announcementB->setName("announcementB");
    p->addChild(announcementB);
    placePanel(p);
    showPanel();
    // The control adds listeners to all three buttons, so it is made after them.
    control_ = ActivityPanleControl::create(self<ActivityPanle>());
    setPanleState(NOTICES);
}

void ActivityPanle::setPanleState(int type) {
    // Ignores a call that comes while the atlas is still loading or after dispose has dropped
    // closeBtn; the tab buttons used below would be null then.
    if (!built()) return;
    // Both tabs are reset first, then the chosen one is shown and its button disabled, so the
    // current tab cannot be tapped again. A type that is neither constant leaves both contents
    // hidden and both buttons enabled.
    activityB->setEnabled(true);
    announcementB->setEnabled(true);
    if (gameAnnouncement) gameAnnouncement->setVisible(false);
    if (activityCenter) activityCenter->setVisible(false);
    if (type == NOTICES) {
        if (!gameAnnouncement) {
            gameAnnouncement = GameAnnouncement::create();
            gameAnnouncement->setPosition(kContentX, kContentY);
            getPanel()->addChild(gameAnnouncement);
        }
        gameAnnouncement->setVisible(true);
        announcementB->setEnabled(false);
    } else if (type == ACTIVITY_CENTER) {
        if (!activityCenter) {
            activityCenter = ActivityCenter::create();
            // (1120 - 600) / 2 = 260, so the narrower activity list sits in the middle of the
            // panel instead of at kContentX.
            activityCenter->setPosition((1120 - ActivityCenter::WIDTH) / 2, kContentY);
            getPanel()->addChild(activityCenter);
        }
        activityCenter->setVisible(true);
        activityB->setEnabled(false);
    }
}

void ActivityPanle::dispose() {
    auto keep = self();
    killPanelTweens();
    // Null when the popup is disposed before build has run.
    if (control_) control_->clear();
    control_.reset();
    // Built tabs are on the panel; the activity tab button is not, so it is disposed here.
    if (activityB) activityB->dispose();
    closeBtn.reset();
    activityB.reset();
    announcementB.reset();
    gameAnnouncement.reset();
    activityCenter.reset();
    LobbyPopup::dispose();
}

std::shared_ptr<ActivityPanleControl>
ActivityPanleControl::create(const std::shared_ptr<ActivityPanle>& view) {
    auto control = std::make_shared<ActivityPanleControl>();
    control->activityPanle = view;
    Instance::setInstance(control);
    onTriggered(*view->closeBtn, view, [](ActivityPanle& v) { v.hidePanel(); });
    onTriggered(*view->activityB, view,
                [](ActivityPanle& v) { v.setPanleState(ActivityPanle::ACTIVITY_CENTER); });
    onTriggered(*view->announcementB, view,
                [](ActivityPanle& v) { v.setPanleState(ActivityPanle::NOTICES); });
    return control;
}

std::shared_ptr<ActivityPanleControl> ActivityPanleControl::instance() {
    return Instance::instance();
}

void ActivityPanleControl::clear() {
    activityPanle.reset();
    Instance::clearInstance(this);
}

} // namespace com::hall::activity
