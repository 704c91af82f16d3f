#pragma once

// The notices popup. It lives on the fourth lobby atlas, loaded first when its marker is
// missing; its notices tab lists the server's notices, and the activity-centre tab is built but
// has no button on the panel.

#include "com/hall/popup/LobbyPopup.h"
#include "com/hall/popup/PopupWidgets.h"

#include <memory>

namespace com::hall::activity {

class ActivityPanleControl;
class GameAnnouncement;
class ActivityCenter;

class ActivityPanle : public com::hall::popup::LobbyPopup {
public:
    static constexpr const char* MARKER = "activity_btn_down";
    static constexpr int ACTIVITY_CENTER = 1, NOTICES = 2;

    // Makes the popup; it builds at once when its atlas is loaded, else once it has loaded. When
    // the atlas is in neither folder there is no popup (null; the root says why).
    static std::shared_ptr<ActivityPanle> create();
    ActivityPanle();

    std::shared_ptr<platform::Button> closeBtn, activityB, announcementB;
    std::shared_ptr<GameAnnouncement> gameAnnouncement;
    std::shared_ptr<ActivityCenter> activityCenter;

    bool built() const { return closeBtn != nullptr; }
    void build();
    void setPanleState(int type);
    void dispose() override;

private:
    std::shared_ptr<ActivityPanleControl> control_;
};

class ActivityPanleControl {
public:
    static std::shared_ptr<ActivityPanleControl> create(const std::shared_ptr<ActivityPanle>& view);
    static std::shared_ptr<ActivityPanleControl> instance();
    std::weak_ptr<ActivityPanle> activityPanle;
    void clear();
};

} // namespace com::hall::activity
