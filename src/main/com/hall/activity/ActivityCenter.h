#pragma once

// The activity-centre tab: ten placeholder rows made on the device. No button on the notices
// popup shows it.

#include "com/core/LauncherServices.h"
#include "platform/display/Button.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>
#include <vector>

namespace com::component {
class PanelScrollV;
}

namespace com::hall::activity {

class ActivityCenterControl;

class ActivityCenterItem : public platform::Sprite {
public:
    // {type: label texture, icon: icon texture, activityName}
    explicit ActivityCenterItem(const com::core::Json& record);
    std::string activityName;
    std::shared_ptr<platform::Button> bg;
};

class ActivityCenter : public platform::Sprite {
public:
    static constexpr float WIDTH = 600, HEIGHT = 560;
    static constexpr const char* DETAILS_TRACE = "跳转到活动详情页，活动名：";

    static std::shared_ptr<ActivityCenter> create();
    ActivityCenter();

    std::shared_ptr<com::component::PanelScrollV> list;
    std::vector<std::shared_ptr<ActivityCenterItem>> items;

    void createItems(const com::core::Json& records);
    void dispose() override;

private:
    std::shared_ptr<ActivityCenterControl> control_;
};

class ActivityCenterControl {
public:
    static std::shared_ptr<ActivityCenterControl> create(const std::shared_ptr<ActivityCenter>& view);
    static com::core::Json placeholderRecords();
    std::weak_ptr<ActivityCenter> activityCenter;
};

} // namespace com::hall::activity
