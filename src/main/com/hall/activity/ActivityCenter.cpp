/*
 * Builds a scrolling list of activity rows from records made on the device. ActivityCenter::create
 * makes the view and then its control, whose create calls straight back into createItems with the
 * placeholder records, so the rows exist before the view is handed out. The view owns the control
 * and the control points back weakly, so the two do not keep each other alive. A tap on a row
 * writes a trace line with the activity's name and opens nothing.
 */
#include "com/hall/activity/ActivityCenter.h"
#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"

#include "com/component/PanelScrollV.h"
#include "com/core/util/JsonValue.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/hall/popup/LobbyPopup.h"
#include "com/hall/popup/PopupWidgets.h"
#include "platform/app/Trace.h"

namespace com::hall::activity {

using com::component::PanelScrollV;
using com::core::Json;
using com::core::util::memberText;
using namespace com::hall::popup;
using com::core::util::label;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
constexpr float kRowW = 560, kRowH = 130;
}

ActivityCenterItem::ActivityCenterItem(const Json& record)
    : activityName(memberText(record, "activityName")) {
    bg = button("activity_contentbtn_up", "activity_contentbtn_down");
    addChild(bg);
    auto type = picture(memberText(record, "type"), 10, 10);
    addChild(type);
    auto icon = picture(memberText(record, "icon"));
    // Centres the icon in the row's height: one 90 high gets y = (130 - 90) / 2 = 20.
    icon->setPosition(110, (kRowH - icon->height()) / 2);
    addChild(icon);
    // The title box is 560 - 240 = 320 wide and starts at x 236, so it ends at 556, 4 short of the
    // row's right edge.
    addChild(label(kRowW - 240, kRowH, activityName,
                   com::core::util::TextFormatStyle::format_30_ffffff("left", "center"), 236, 0));
}

std::shared_ptr<ActivityCenter> ActivityCenter::create() {
    auto view = platform::make<ActivityCenter>();
    // createItems takes a pointer to the view through self(), so the control that calls it is made
    // here, once a shared pointer owns the view, and not in the constructor.
    view->control_ = ActivityCenterControl::create(view);
    return view;
}

ActivityCenter::ActivityCenter() {
    setName("ActivityCenter");
    list = platform::make<PanelScrollV>();
    list->panelWidth = WIDTH;
    list->panelHeight = HEIGHT;
    list->panelSpacingHeight = 6;
    list->setShowMaxCount(6);
    listSlider(*list, "popup_scroll");
    addChild(list);
}

void ActivityCenter::createItems(const Json& records) {
    for (const auto& record : records) {
        auto item = platform::make<ActivityCenterItem>(record);
        item->setName("ActivityCenterItem" + std::to_string(items.size()));
        // The listener holds the view weakly and the name by value. Capturing the item would make
        // a cycle, since the item owns bg and bg owns the listener.
        item->bg->addEventListener(
            platform::Event::TRIGGERED,
            platform::weakCall(self<ActivityCenter>(),
                               [name = item->activityName](ActivityCenter& c, platform::Event&) {
                                   if (c.list->isScroll()) return;
                                   platform::trace(std::string(DETAILS_TRACE) + name);
                               }));
        list->container->addChild(item);
        items.push_back(item);
    }
    list->init();
}

void ActivityCenter::dispose() {
    // Holds the view until the end of this method, so that dropping the members cannot destroy it
    // before Sprite::dispose has run.
    auto keep = self();
    control_.reset();
    items.clear();
    list.reset();
    Sprite::dispose();
}

std::shared_ptr<ActivityCenterControl>
ActivityCenterControl::create(const std::shared_ptr<ActivityCenter>& view) {
    auto control = std::make_shared<ActivityCenterControl>();
    control->activityCenter = view;
    view->createItems(placeholderRecords());
    return control;
}

Json ActivityCenterControl::placeholderRecords() {
    Json records = Json::array();
    // Pairs that each start with a string make the element a JSON object, not an array of arrays.
    // With the nine added below, the list gets ten rows.
    records.push_back(
        {{"type", "activity_label_hot"}, {"icon", "activity_luckyspin"}, {"activityName", "Lucky Spin!"}});
    for (int i = 0; i < 9; ++i)
        records.push_back(
            {{"type", "activity_label_new"}, {"icon", "activity_gift"}, {"activityName", "Lucky Spin!"}});
    return records;
}

} // namespace com::hall::activity
