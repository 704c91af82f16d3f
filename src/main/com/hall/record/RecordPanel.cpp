/*
 * Shows the coin history: once the opening ends, the control asks the record service for the
 * entries, and the reply comes back through the control into the panel, which keeps it and
 * rebuilds the list with a row per entry. The panel owns its control while the control holds the
 * panel only weakly, so the two do not keep each other alive. build() has to run before a request
 * can go out, because it creates the control.
 */
#include "com/hall/record/RecordPanel.h"

#include "com/core/util/JsonValue.h"
#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/service/HallServices.h"
#include "com/hall/util/HallUtil.h"
#include "platform/app/Weak.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace com::hall::record {

using com::core::util::memberText;
using com::core::util::TextFormatStyle;
using com::hall::service::HttpRecordData;
using namespace com::hall::popup;
using com::core::util::label;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {

std::string trimmed(std::string s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    return s.substr(i);
}
} // namespace

RecordItemGoods::RecordItemGoods(Json entry) : data(std::move(entry)) {
    // Splits the text at its first two blanks. For "day 12:30 x", first is 3 and second is 9, so
    // date_ is "day" and time_ is the 5 characters from index 4, "12:30". Without a blank time_
    // stays empty.
    const std::string full = createFullTime();
    const auto first = full.find(' ');
    date_ = full.substr(0, first);
    if (first != std::string::npos) {
        const auto second = full.find(' ', first + 1);
        time_ = full.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
}

std::string RecordItemGoods::id() const {
    return memberText(data, "ID");
}
std::string RecordItemGoods::type() const {
    return memberText(data, "type");
}
std::string RecordItemGoods::changeNum() const {
    return memberText(data, "changeNum");
}
std::string RecordItemGoods::createFullTime() const {
    return memberText(data, "creatTime");
}
std::string RecordItemGoods::itemName() const {
    return memberText(data, "itemName");
}
std::string RecordItemGoods::lastHave() const {
    return memberText(data, "lastHave");
}
std::string RecordItemGoods::thenHave() const {
    return memberText(data, "thenHave");
}

bool RecordItemGoods::isGain() const {
    // A JSON number is compared directly; other values, and a record that is no object, go through
    // the text path below.
    auto it = data.is_object() ? data.find("changeNum") : data.end();
    if (it != data.end() && it->is_number()) return it->get<double>() >= 0;
    const std::string t = trimmed(changeNum());
    if (t.empty()) return true;
    double v = 0;
    const char* end = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(t.data(), end, v);
    // The whole trimmed text has to be consumed: "12abc" stops with ptr short of end and is no
    // gain. The isfinite test is needed because from_chars also accepts "inf" and "nan".
    return ec == std::errc() && ptr == end && std::isfinite(v) && v >= 0;
}

void RecordItem::setData(const Json& entry) {
    goods.emplace(entry);
    if (auto bg = picture("item_bg_style1")) addChild(bg);
    // Read with the background in place but before the icon and texts are added; their vertical
    // placing is worked out from this value.
    const float h = height();
    if (auto coin = picture("record_golden")) {
        coin->setPosition(24, (h - coin->height()) / 2);
        addChild(coin);
    }
    // Both numbers as the server sent them, however long.
    const bool gain = goods->isGain();
    // Only the plus is added here, as a loss brings its own minus: "50" with a balance of "150"
    // reads "+50=150", and "-20" with "130" reads "-20=130".
    const std::string change = (gain ? "+" : "") + goods->changeNum() + "=" + goods->thenHave();
    changeT = label(300, h, change,
                    gain ? TextFormatStyle::format_30_ffffff("left", "center")
                         : TextFormatStyle::format_30_FFC55F("left", "center"));
    changeT->setName("recordChangeT");
    changeT->setPosition(92, 0);
    addChild(changeT);
    dateT = label(180, 40, goods->createDate(), TextFormatStyle::format_24_ffffff("center", "center"));
    dateT->setPosition(400, 12);
    addChild(dateT);
    timeT = label(180, 32, goods->createTime(), TextFormatStyle::format_18_ffffff("center", "center"));
    timeT->setPosition(400, 54);
    addChild(timeT);
    // Server text: rendered through the inert HTML subset only.
    itemNameT = label(360, h - 8, goods->itemName(), TextFormatStyle::format_28_ffffff("center", "center"));
    itemNameT->setIsHtmlText(true);
    itemNameT->setWordWrap(true);
    itemNameT->setName("recordItemT");
    itemNameT->setPosition(590, 4);
    addChild(itemNameT);
}

std::shared_ptr<RecordPanel> RecordPanel::create() {
    return createOnFourthAtlas<RecordPanel>("Record_btn_down");
}

RecordPanel::RecordPanel() {
    setName("recordPanel");
    lobbyDimmer();
}

void RecordPanel::build() {
    makeListFrame();
    // The title: a tab shown selected that cannot be pressed.
    auto down = SharedAssets::texture("Record_btn_down");
    titleB = platform::make<platform::Button>(SharedAssets::texture("Record_btn_up"), down, nullptr, down);
    titleB->setName("titleB");
    // Keeps the disabled title at full opacity.
    titleB->setAlphaWhenDisabled(1);
    titleB->setEnabled(false);
    titleB->setPosition(frame_.middleX(titleB->width()), 9);
    frame_.panel->addChild(titleB);
    // The control needs a shared pointer to this panel, which the constructor cannot supply yet.
    // It is set before open() because easeInComplete() sends the request only when it finds a
    // control.
    control_ = std::make_shared<RecordPanelControl>(self<RecordPanel>());
    control_->listen();
    open();
}

void RecordPanel::easeInComplete() {
    PopupBase::easeInComplete();
    if (control_) control_->dataOutPut_recordData();
}

void RecordPanel::setData(const Json& reply) {
    reply_ = reply;
    showPanelByID();
}

void RecordPanel::showPanelByID() {
    // Returns quietly until both the reply and the panel exist. A reply without "data" still gets
    // a new list, which then stays without rows.
    if (!reply_ || !panel) return;
    newList(6, "popup_scroll");
    updateItems(reply_->contains("data") ? (*reply_)["data"] : Json());
}

void RecordPanel::updateItems(const Json& entries) {
    if (!scroll || !entries.is_array() || entries.empty()) return;
    // Entries are taken from the front up to kMaxListRows; later ones are not shown. initList()
    // follows the loop, when the container holds its rows.
    const std::size_t rows = std::min(entries.size(), util::kMaxListRows);
    for (std::size_t i = 0; i < rows; ++i) {
        auto row = platform::make<RecordItem>();
        row->setData(entries[i]);
        scroll->container->addChild(row);
    }
    initList();
}

void RecordPanel::dispose() {
    // Holds the panel until the method returns, even if the base's dispose drops the last other
    // reference. The control is detached before it is released, so a handler still holding it
    // finds no panel.
    auto keep = self();
    if (control_) control_->detach();
    control_.reset();
    ListPopup::dispose();
}

void RecordPanelControl::listen() {
    setInstance(shared_from_this());
    auto view = recordPanel.lock();
    if (!view) return;
    view->backB->addEventListener(
        platform::Event::TRIGGERED,
        platform::weakCall(shared_from_this(),
                           [](RecordPanelControl& c, platform::Event&) { c.backBTouch(); }));
}

void RecordPanelControl::dataOutPut_recordData() {
    auto view = recordPanel.lock();
    if (!view) return;
    auto service = HttpRecordData::getInstance();
    // The callback has to be in place before getRecordData(), which is called without one and so
    // uses this slot. The control is tested again on arrival, since dispose() may have dropped it
    // while the request was under way.
    service->setCallback(view, [](RecordPanel& v, const Json& reply) {
        if (v.control()) v.control()->dataInput_recordData(reply);
    });
    service->getRecordData();
}

void RecordPanelControl::dataInput_recordData(const Json& reply) {
    if (auto view = recordPanel.lock()) view->setData(reply);
}

void RecordPanelControl::backBTouch() {
    if (auto view = recordPanel.lock()) view->easeOutPanel();
}

void RecordPanelControl::detach() {
    clearInstance(this);
    recordPanel.reset();
}

} // namespace com::hall::record
