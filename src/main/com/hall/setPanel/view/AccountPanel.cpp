/*
 * Builds the accounts tab as a scrolling list with one row per stored record. create puts the list
 * in place, then makes the control and has it load the records. fill turns acounts into rows; rows
 * and removeRow then work on the list's items and leave acounts as it is.
 */
#include "com/hall/setPanel/view/AccountPanel.h"

#include "com/component/PanelScrollV.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/hall/setPanel/control/AccountPanelControl.h"
#include "com/hall/setPanel/view/DetachControl.h"
#include "com/hall/setPanel/view/SetPanel.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

#include <cmath>

namespace com::hall::setPanel::view {

using com::core::util::SharedAssets;
using com::core::util::TextFormatStyle;

namespace {
constexpr float kListX = 40, kListY = 20, kListWidth = 992, kListHeight = 540;
constexpr float kBarWidth = 12, kSlideHeight = 90;
constexpr int kMaxRowsShown = 12;

// One plain texture, stretched to size, serves the row bars, the slider's track and its thumb.
std::shared_ptr<platform::Image> white(float w, float h) {
    auto img = platform::make<platform::Image>(SharedAssets::texture("defaultWhite"));
    img->setWidth(w);
    img->setHeight(h);
    return img;
}
} // namespace

AccountItem::AccountItem(const control::AccountItemGoods& goods) : id(goods.id()) {
    setName("accountItem");
    barI = white(kWidth, kHeight);
    barI->setTouchable(false);
    addChild(barI);
    idT = platform::make<platform::TextField>(300, kHeight, id, TextFormatStyle::format_16_139af2());
    idT->setWordWrap(false);
    idT->setX(20);
    addChild(idT);
    deleteB = platform::make<platform::Button>(SharedAssets::texture("record_delete"));
    deleteB->setName("deleteB");
    // Centred in height on a whole pixel: a button 41 high gets y = floor(19 / 2) = 9.
    deleteB->setPosition(kWidth - deleteB->width() - 24, std::floor((kHeight - deleteB->height()) / 2));
    addChild(deleteB);
}

std::shared_ptr<AccountPanel> AccountPanel::create() {
    auto tab = platform::make<AccountPanel>();
    tab->setName("accountPanel");
    auto list = platform::make<com::component::PanelScrollV>();
    list->setName("accountList");
    list->panelWidth = kListWidth;
    list->panelHeight = kListHeight;
    list->panelSpacingHeight = 4;
    list->setShowMaxCount(kMaxRowsShown);
    list->setSlider(white(kBarWidth, kListHeight), white(kBarWidth, kSlideHeight));
    list->setPosition(kListX, kListY);
    // Set before the control loads, because fill returns without adding a row while scroll is
    // null.
    tab->scroll = list;
    tab->addChild(list);
    tab->control_ = std::make_shared<control::AccountPanelControl>(tab);
    tab->control_->listen();
    tab->control_->loadData();
    return tab;
}

// Appends to whatever the list already holds, so a second call would repeat the rows. init comes
// after the last row so that the layout covers them all.
void AccountPanel::fill() {
    if (!scroll) return;
    for (const auto& goods : acounts)
        scroll->container->addChild(platform::make<AccountItem>(goods));
    scroll->init();
}

// The result is a separate vector that shares ownership of the rows, so a caller can remove a row
// from the list while holding it.
std::vector<std::shared_ptr<AccountItem>> AccountPanel::rows() const {
    std::vector<std::shared_ptr<AccountItem>> out;
    if (!scroll) return out;
    for (auto& item : scroll->getItems())
        if (auto row = std::dynamic_pointer_cast<AccountItem>(item)) out.push_back(row);
    return out;
}

// Returns right after the first match: with rows "7", "9", "7", removing "7" leaves "9", "7".
bool AccountPanel::removeRow(const std::string& id) {
    for (auto& row : rows())
        if (row->id == id) return scroll->deleteItem(row);
    return false;
}

void AccountPanel::dispose() {
    auto keep = self();
    // The control lets go of the tab before the list is dropped.
    detachControl(control_);
    scroll.reset();
    Sprite::dispose();
}

} // namespace com::hall::setPanel::view
