/*
 * Fetches the notices and shows them as a list of titles beside the text of the chosen one.
 * Creating the view creates its control, which registers a callback and sends the request; the
 * reply goes through sendBack to createItems, which makes the rows and picks the first. After that
 * a tap on a row goes to select. updataSelect and updataAnnouncement both work from currentItem,
 * so it has to be set before they run, and both do nothing while it is null.
 */
#include "com/hall/activity/GameAnnouncement.h"
#include "com/core/util/InstanceSlot.h"
#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"

#include "com/component/PanelScrollV.h"
#include "com/core/util/JsonValue.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/core/util/Util.h"
#include "com/hall/popup/LobbyPopup.h"
#include "com/hall/popup/PopupWidgets.h"
#include "com/hall/service/HallServices.h"
#include "com/hall/util/HallUtil.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace com::hall::activity {

using com::component::PanelScrollV;
using com::core::Json;
using com::core::util::TextFormatStyle;
using namespace com::hall::popup;
using com::core::util::label;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
using Instance = com::core::util::InstanceSlot<GameAnnouncementControl>;
constexpr float kRowW = 440, kRowH = 90, kPad = 16;

// Reads a whole number that may arrive as a JSON number or as text, and gives nullopt for anything
// else. The caller still has to check the range it needs.
std::optional<std::int64_t> wholeNumber(const Json& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        return u > 1000 ? std::optional<std::int64_t>() : std::int64_t(u);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // A float counts when it has no fraction: 3.0 gives 3, 3.5 gives nothing. The finite test
        // and the 1e6 bound keep the cast below within the integer's range.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 1e6) return std::nullopt;
        return std::int64_t(d);
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        const auto first = s.find_first_not_of(" \t");
        if (first == std::string::npos) return std::nullopt;
        // Trims blanks and tabs at both ends: for " 5 " first is 1 and the last match is 1, so
        // substr(1, 1) leaves "5".
        s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
        // Digits alone are accepted, so "-1" and "3.0" give nothing. With at most six of them
        // stoll can neither throw nor overflow.
        if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoll(s);
    }
    return std::nullopt;
}
} // namespace

const std::array<const char*, 12> GameAnnouncementItem::monthArr = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Lengths are counted in UTF-16 units while the string is UTF-8, so the loop tracks both: units
// for the limit and end for the byte offset after the last whole character kept. A plain title of
// 15 letters becomes 11 letters and three dots, 14 units again.
std::string GameAnnouncementItem::cutTitle(const std::string& title) {
    if (com::core::util::Util::utf16Length(title) <= 14) return title;
    std::size_t units = 0, end = 0;
    for (std::size_t i = 0; i < title.size();) {
        // next moves i past the character it reads, which is why the loop has no step of its own.
        const char32_t c = platform::utf8::next(title, i);
        const std::size_t u = c >= 0x10000 ? 2 : 1;
        // A character outside the basic plane counts as two units. After ten letters it would make
        // 12, so the cut falls before it and ten letters are kept.
        if (units + u > 11) break;
        units += u;
        end = i;
    }
    return title.substr(0, end) + "...";
}

std::string GameAnnouncementItem::monthName(const Json& month) {
    auto m = wholeNumber(month);
    // Months count from zero: 0 is "Jan" and 11 is "Dec", while 12 gives no name. The check also
    // guards the array index below.
    if (!m || *m < 0 || *m > 11) return {};
    return monthArr[std::size_t(*m)];
}

// Unlike the month, the day has no range check here; whatever number toAmount yields is printed.
std::string GameAnnouncementItem::dateText(const Json& date) {
    auto d = com::core::util::toAmount(date);
    return d ? std::to_string(*d) : std::string();
}

GameAnnouncementItem::GameAnnouncementItem(Json record)
    : Button(SharedAssets::texture("notice_contentbtn_up"), SharedAssets::texture("notice_contentbtn_down"),
             SharedAssets::texture("notice_contentbtn_up"), SharedAssets::texture("notice_contentbtn_down")),
      data(std::move(record)) {
    // The selected row is a disabled button, so it is kept at full opacity instead of being faded.
    setAlphaWhenDisabled(1);
    // The badge's picture sets its size; the title takes the rest of the row, 12 clear of its ends.
    auto badge = picture("notice_date_bg");
    // The floor keeps the badge on a whole pixel: a picture 61 high gives (90 - 61) / 2 = 14.5, so
    // y is 14.
    const float badgeX = 8, badgeW = badge->width(), badgeY = std::floor((kRowH - badge->height()) / 2);
    badge->setPosition(badgeX, badgeY);
    addChild(badge);
    // data is const, and reading a missing key of a const JSON object is undefined, so contains is
    // asked first. When creatTime is missing or not an object, both date labels stay empty.
    Json time = data.is_object() && data.contains("creatTime") ? data["creatTime"] : Json();
    const bool dated = time.is_object();
    monthT = label(badgeW, 18, dated ? monthName(time.contains("month") ? time["month"] : Json()) : "",
                   TextFormatStyle::format_14_000000("center", "center"), badgeX, badgeY + 1);
    dateT = label(badgeW, 29, dated ? dateText(time.contains("date") ? time["date"] : Json()) : "",
                  TextFormatStyle::format_24_000000("center", "center"), badgeX, badgeY + 18);
    const float titleX = badgeX + badgeW + 12;
    // With a badge 70 wide, titleX is 8 + 70 + 12 = 90 and the title is 440 - 90 - 12 = 338 wide,
    // ending at 428.
    titleT = label(kRowW - titleX - 12, kRowH, cutTitle(com::core::util::memberText(data, "tileName")),
                   TextFormatStyle::format_36_ffffff("center", "center"), titleX, 0);
    titleT->setName("noticeTitleT");
    addChild(monthT);
    addChild(dateT);
    addChild(titleT);
}

void GameAnnouncementItem::setselected(bool on) {
    setEnabled(!on);
}

std::shared_ptr<GameAnnouncement> GameAnnouncement::create() {
    auto view = platform::make<GameAnnouncement>();
    view->control_ = GameAnnouncementControl::create(view);
    return view;
}

GameAnnouncement::GameAnnouncement() {
    setName("GameAnnouncement");
    titleList = platform::make<PanelScrollV>();
    titleList->setName("titleList");
    titleList->panelWidth = LIST_W;
    titleList->panelHeight = HEIGHT;
    titleList->panelSpacingHeight = 4;
    titleList->setShowMaxCount(6);
    listSlider(*titleList, "popup_scroll");
    addChild(titleList);
    auto line = picture("activity_line", LIST_W, 0);
    line->setHeight(HEIGHT);
    addChild(line);
    // The pane starts at 470 + 4 + 8 = 482, and with PANE_W the whole tab is 1062 wide.
    const float paneX = LIST_W + 4 + 8;
    addChild(picture("notice_content_bg", paneX, 0));

    contentList = platform::make<PanelScrollV>();
    contentList->setName("contentList");
    contentList->panelWidth = PANE_W - 2 * kPad;
    contentList->panelHeight = HEIGHT - 2 * kPad;
    contentList->setShowMaxCount(2);
    listSlider(*contentList, "popup_scroll");
    contentList->setPosition(paneX + kPad, kPad);
    // 580 less two pads of 16 is 548, and less 24 and 10 leaves 514 for the text. Lines wrap at
    // that width and the field grows downwards with its content.
    const float textW = float(contentList->panelWidth) - 24 - 10;
    contentT =
        platform::make<platform::TextField>(textW, 40, " ", TextFormatStyle::format_36_ffffff("left", "top"));
    contentT->setName("contentT");
    contentT->setIsHtmlText(true);
    contentT->setWordWrap(true);
    contentT->setAutoHeight(true);
    contentList->container->addChild(contentT);
    contentList->init();
    // The pane's picture is the text's background: the list's faint one would show as a box
    // narrower than the pane, like a highlight. Invisible, it still takes the drags.
    if (auto& bg = contentList->background()) bg->setAlpha(0);
    addChild(contentList);
}

void GameAnnouncement::createItems(const Json& records) {
    // The test is on the rows, so a reply that brought none does not block a later one from
    // filling the list.
    if (!items.empty()) return; // one list per opening
    if (records.is_array()) {
        for (const auto& record : records) {
            if (items.size() == com::hall::util::kMaxListRows) break;
            auto item = platform::make<GameAnnouncementItem>(record);
            item->setName("GameAnnouncementItem" + std::to_string(items.size()));
            // The row is the button, so the list's guard cannot hold back a tap that ends a drag.
            item->addEventListener(
                platform::Event::TRIGGERED,
                platform::weakCall(self<GameAnnouncement>(),
                                   [w = std::weak_ptr(item)](GameAnnouncement& g, platform::Event&) {
                                       // The listener belongs to the row itself, so the row is
                                       // captured weakly; a strong pointer would keep it alive
                                       // through its own listener.
                                       if (g.titleList->isScroll()) return;
                                       if (auto i = w.lock()) g.select(i);
                                   }));
            titleList->container->addChild(item);
            items.push_back(item);
        }
    }
    titleList->init();
    // With no rows currentItem is null, both updates below return early and the pane keeps the
    // blank text from the constructor.
    currentItem = items.empty() ? nullptr : items.front();
    updataSelect();
    updataAnnouncement();
}

void GameAnnouncement::select(const std::shared_ptr<GameAnnouncementItem>& item) {
    currentItem = item;
    updataSelect();
    updataAnnouncement();
}

void GameAnnouncement::updataSelect() {
    if (!currentItem) return;
    // Goes over every row, so the one chosen before is enabled again while the new one is disabled
    // and cannot be tapped twice.
    for (auto& item : items)
        item->setselected(item == currentItem);
}

void GameAnnouncement::updataAnnouncement() {
    if (!currentItem) return;
    std::string content = com::core::util::memberText(currentItem->data, "content");
    // A notice without text is shown as a single blank, the same text the field starts with.
    if (content.empty()) content = " ";
    // Out and in again: the list lays out around the new height and shows the text from its top.
    contentList->deleteItem(contentT);
    contentT->setText(content);
    contentList->addItemToPosition(contentT, 0);
}

void GameAnnouncement::dispose() {
    // Keeps the view alive while its members, the control among them, are released.
    auto keep = self();
    if (control_) control_->clear();
    control_.reset();
    items.clear();
    currentItem.reset();
    titleList.reset();
    contentList.reset();
    contentT.reset();
    Sprite::dispose();
}

std::shared_ptr<GameAnnouncementControl>
GameAnnouncementControl::create(const std::shared_ptr<GameAnnouncement>& view) {
    auto control = std::make_shared<GameAnnouncementControl>();
    control->gameAnnouncement = view;
    Instance::setInstance(control);
    auto service = com::hall::service::HttpActivityData::getInstance();
    // The callback is set before the request is sent, so that the reply finds its handler.
    service->setCallback(view, [](GameAnnouncement& v, const Json& reply) { sendBack(v, reply); });
    service->getGameAnnouncement();
    return control;
}

std::shared_ptr<GameAnnouncementControl> GameAnnouncementControl::instance() {
    return Instance::instance();
}

void GameAnnouncementControl::sendBack(GameAnnouncement& view, const Json& reply) {
    // A reply without "data" passes a null value on, which createItems treats as no rows while
    // still initialising the list.
    view.createItems(reply.is_object() && reply.contains("data") ? reply["data"] : Json());
}

void GameAnnouncementControl::clear() {
    gameAnnouncement.reset();
    Instance::clearInstance(this);
}

} // namespace com::hall::activity
