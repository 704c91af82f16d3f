/*
 * Builds the friend search popup: a title, a search bar and a list of people, using the rows, tab
 * width and placeholder data of the friends popup. create() constructs the view first, and the
 * control then fills the list and wires the close button. Closing hides this popup and asks the
 * friends popup's control to show that one again.
 */
#include "com/hall/friend/SeachFriendPanle.h"
#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"

#include "com/component/PanelScrollV.h"
#include "com/core/util/TextFormatStyle.h"

namespace com::hall::friend_ {

using com::component::PanelScrollV;
using com::core::Json;
using com::core::util::TextFormatStyle;
using namespace com::hall::popup;
using com::core::util::label;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
// Both boxes are centred on the 1120-unit panel: 110 + 900 + 110. The bar ends at y = 210, which
// leaves 20 units before the results, and those end at 690.
constexpr float kBoxX = 110, kBarY = 110, kBarH = 100, kResultY = 230, kResultH = 460, kFieldW = 600;

// Makes a background that can take any size, used for the flat search bar and the tall result area
// alike; the nine-part grid keeps its corners from being stretched.
std::shared_ptr<platform::Image> box(float x, float y, float w, float h) {
    auto bg = picture("friend_add_bg", x, y);
    bg->setScale9Grid(platform::Rect{20, 20, 20, 20});
    bg->setWidth(w);
    bg->setHeight(h);
    return bg;
}
} // namespace

AddFriendItem::AddFriendItem(const Json& person) : PersonRow(person) {
    addB = rowButton("friend_add_up", "friend_add_down", 20);
    addB->setName("addFriendB");
}

std::shared_ptr<SeachFriendPanle> SeachFriendPanle::create() {
    auto view = platform::make<SeachFriendPanle>();
    view->control_ = SeachFriendPanleControl::create(view);
    return view;
}

SeachFriendPanle::SeachFriendPanle() {
    setName("SeachFriendPanle");
    lobbyDimmer();
    auto frame = makeFrame("closeB");
    closeB = frame.close;
    auto p = frame.panel;
    p->addChild(label(1120, 90, TITLE, TextFormatStyle::format_36_ffffff("center", "center")));

    const float w = FriendTab::WIDTH;
    p->addChild(box(kBoxX, kBarY, w, kBarH));
    // The field is 64 high, so it starts at 110 + (100 - 64) / 2 = 128 to sit in the middle of the
    // bar.
    const float fieldX = kBoxX + 30, fieldY = kBarY + (kBarH - 64) / 2;
    // Stretched so the longest search text (32 characters) fits.
    auto field = picture("friend_search_bg", fieldX, fieldY);
    field->setScale9Grid(platform::Rect{20, 20, 520, 24});
    field->setWidth(kFieldW);
    p->addChild(field);
    // The input is 24 units narrower than its picture and moved right by 12, so the text stays 12
    // units inside on both sides.
    seachT = platform::make<platform::TextInput>(kFieldW - 24, 64);
    seachT->setName("seachT");
    seachT->setFontSize(26);
    seachT->setTextColor(0xFFFFFF);
    seachT->setMaxChars(MAX_CHARS);
    seachT->setPosition(fieldX + 12, fieldY);
    p->addChild(seachT);
    seachB = button("friend_searchbtn_up", "friend_searchbtn_down", fieldX + kFieldW + 24, fieldY);
    seachB->setName("seachB");
    p->addChild(seachB);

    p->addChild(box(kBoxX, kResultY, w, kResultH));
    list = platform::make<PanelScrollV>();
    list->panelWidth = 850;
    // 460 - 30 = 430; with the list starting 15 units down, the box shows the same margin above
    // and below.
    list->panelHeight = kResultH - 30;
    list->setShowMaxCount(6);
    listSlider(*list, "defaultWhite", 16, 80);
    list->setPosition(kBoxX + 25, kResultY + 15);
    p->addChild(list);
    placePanel(p);
    showPanel();
}

void SeachFriendPanle::createItems(const Json& people) {
    // Old rows are removed first, so the method can be called again with other people and the
    // names restart at AddFriendItem0. On the first call the list is empty and the loop is
    // skipped.
    while (list->getItemsLength() > 0)
        list->deleteItemByIndex(-1);
    int i = 0;
    for (const auto& person : people) {
        auto row = platform::make<AddFriendItem>(person);
        row->setName("AddFriendItem" + std::to_string(i++));
        list->container->addChild(row);
    }
    list->init();
}

void SeachFriendPanle::dispose() {
    // Keeps the popup alive to the end of the method, even if the releases below drop the last
    // other reference.
    auto keep = self();
    killPanelTweens();
    control_.reset();
    closeB.reset();
    seachB.reset();
    seachT.reset();
    list.reset();
    LobbyPopup::dispose();
}

std::shared_ptr<SeachFriendPanleControl>
SeachFriendPanleControl::create(const std::shared_ptr<SeachFriendPanle>& view) {
    auto control = std::make_shared<SeachFriendPanleControl>();
    control->seachFriendPanle = view;
    // The list already exists here, as the view's constructor has finished.
    view->createItems(placeholderPeople(SEARCH_BASE));
    // Searching is not offered: the button does nothing and the typed text is never read.
    onTriggered(*view->closeB, view, [](SeachFriendPanle& v) {
        v.hidePanel();
        // The pointer is null if no friends popup was ever made. If one was made but has gone,
        // showfriendPanle() does nothing, and this popup simply closes.
        if (auto friends = FriendPanleControl::instance()) friends->showfriendPanle();
    });
    return control;
}

} // namespace com::hall::friend_
