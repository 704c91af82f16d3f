/*
 * Shows three ranking lists out of one kept reply. build makes the frame, the tabs and the
 * control, then opens; when the opening ends, easeInComplete has the control ask the service, and
 * the answer travels through dataInput_rankData to setData, which stores it in reply_ and draws
 * the selected tab. A tab press reaches select, which changes currentSelectedMenuId and redraws
 * through updateContent. The panel owns the control, and the control holds the panel weakly, so
 * they form no ownership cycle.
 */
#include "com/hall/rank/RankPanel.h"

#include "com/core/util/JsonValue.h"
#include "com/core/util/SharedAssets.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/rank/RankItem.h"
#include "com/hall/service/HallServices.h"
#include "com/hall/util/HallUtil.h"
#include "platform/app/Weak.h"

#include <algorithm>

namespace com::hall::rank {

using com::core::util::memberText;
using com::hall::service::HttpRankData;
using namespace com::hall::popup;
using com::core::util::SharedAssets;

namespace {

template <class Row> std::shared_ptr<platform::DisplayObject> row(const std::string& entry) {
    auto r = platform::make<Row>();
    // Filled after make returns, because the avatar's callback needs self(), which a constructor
    // could not yet provide.
    r->setData(entry);
    return r;
}
} // namespace

std::shared_ptr<RankPanel> RankPanel::create() {
    return createOnFourthAtlas<RankPanel>("rank_Assetbtn_down");
}

const char* RankPanel::listKey(int tab) {
    // A tab number other than 2 or 3 falls back to the assets list.
    return tab == 2 ? "profitRank" : tab == 3 ? "rechargeRank" : "assetRank";
}

std::vector<std::string> RankPanel::entriesOf(std::string text) {
    if (!text.empty() && text.back() == ';') text.pop_back();
    // splitAt would turn an empty text into one empty piece, and the list would then hold a blank
    // row.
    if (text.empty()) return {};
    return splitAt(text, ';');
}

RankPanel::RankPanel() {
    setName("rankPanel");
    // Asked for before the panel exists, so the dimmer can already be up while the atlas loads;
    // placePanel's later call does nothing if it is.
    lobbyDimmer();
}

void RankPanel::build() {
    makeListFrame();
    tabs = platform::make<com::component::GroupButton>();
    tabs->distance = 10;
    tuhaoB = groupTab("tuhaoB", "rank_Assetbtn_up", "rank_Assetbtn_down");
    yingliB = groupTab("yingliB", "rank_profitbtn_up", "rank_profitbtn_down");
    chongzhiB = groupTab("chongzhiB", "rank_Rechargebtn_up", "rank_Rechargebtn_down");
    for (auto& t : {tuhaoB, yingliB, chongzhiB})
        tabs->addButton(t);
    tabs->init();
    tabs->buttonSelected(tuhaoB);
    tabs->setPosition(frame_.middleX(tabs->width()), 9);
    frame_.panel->addChild(tabs);
    control_ = std::make_shared<RankPanelControl>(self<RankPanel>());
    control_->listen();
    // Opening comes last, because easeInComplete requests the data only when control_ is set.
    open();
}

void RankPanel::easeInComplete() {
    PopupBase::easeInComplete();
    if (control_) control_->dataOutPut_rankData();
}

void RankPanel::setData(const Json& reply) {
    reply_ = reply;
    showPanelByID();
}

void RankPanel::showPanelByID() {
    if (!reply_ || !panel) return;
    auto data = reply_->find("data");
    // Leaves before newList, so a reply without usable data does not replace a list already on
    // show.
    if (data == reply_->end() || !data->is_object() || data->empty()) return;
    newList(6, "popup_scroll");
    updateItems(entriesOf(memberText(*data, listKey(currentSelectedMenuId))));
}

void RankPanel::updateItems(const std::vector<std::string>& entries) {
    if (!scroll) return;
    const std::size_t rows = std::min(entries.size(), util::kMaxListRows);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string& e = entries[i];
        // The blank sprite takes the entry's place among the container's children, so the entry is
        // not simply skipped.
        if (e == "0" || e.empty())
            scroll->container->addChild(platform::make<platform::Sprite>()); // an empty row
        else if (currentSelectedMenuId == 2)
            scroll->container->addChild(row<RankItemProfit>(e));
        else if (currentSelectedMenuId == 3)
            scroll->container->addChild(row<RankItemRecharge>(e));
        else
            scroll->container->addChild(row<RankItemRich>(e));
    }
    initList();
}

void RankPanel::updateContent() {
    // Removed before either branch, so the old tab's rows do not stay up while a reply is awaited.
    removeScroll();
    if (reply_)
        showPanelByID();
    else
        easeInComplete();
}

void RankPanel::dispose() {
    auto keep = self();
    // Detaching empties rankScene, so a touch or reply that still reaches the control finds no
    // view and stops.
    if (control_) control_->detach();
    control_.reset();
    ListPopup::dispose();
}

void RankPanelControl::listen() {
    setInstance(shared_from_this());
    auto view = rankScene.lock();
    if (!view) return;
    auto me = shared_from_this();
    // This helper captures by reference and is used only inside listen; the listener it adds
    // copies fn and holds the control weakly.
    auto on = [&](const std::shared_ptr<platform::DisplayObject>& button, void (RankPanelControl::*fn)()) {
        button->addEventListener(
            platform::Event::TRIGGERED,
            platform::weakCall(me, [fn](RankPanelControl& c, platform::Event&) { (c.*fn)(); }));
    };
    on(view->backB, &RankPanelControl::backBTouch);
    on(view->tuhaoB, &RankPanelControl::tuhaoBTriggered);
    on(view->yingliB, &RankPanelControl::yingliBTriggered);
    on(view->chongzhiB, &RankPanelControl::chongzhiBTriggered);
}

void RankPanelControl::dataOutPut_rankData() {
    auto view = rankScene.lock();
    if (!view) return;
    auto service = HttpRankData::getInstance();
    service->setCallback(view, [](RankPanel& v, const Json& reply) {
        // The control may already be gone, since dispose resets it while the view can still exist.
        if (v.control()) v.control()->dataInput_rankData(reply);
    });
    service->getRankByType({}, std::to_string(view->currentSelectedMenuId));
}

void RankPanelControl::dataInput_rankData(const Json& reply) {
    if (auto view = rankScene.lock()) view->setData(reply);
}

void RankPanelControl::backBTouch() {
    if (auto view = rankScene.lock()) view->easeOutPanel();
}

void RankPanelControl::select(int tab) {
    auto view = rankScene.lock();
    if (!view) return;
    // Set before updateContent, which picks the list and the row class by this number.
    view->currentSelectedMenuId = tab;
    view->updateContent();
}

void RankPanelControl::detach() {
    clearInstance(this);
    rankScene.reset();
}

} // namespace com::hall::rank
