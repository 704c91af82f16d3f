/*
 * Builds the friends popup from three tabs, each made the first time it is selected and afterwards
 * only hidden or shown. FriendPanle::create() fixes the order: construct the view, let the control
 * wire the buttons, then select the friends tab. A new tab is filled at once by its own control,
 * with placeholder people or a fixed news text. The view owns its control and the control points
 * back weakly, so neither keeps the other alive in a circle. PersonRow, FriendTab's size and
 * placeholderPeople() also serve the friend search popup.
 */
#include "com/hall/friend/FriendPanle.h"
#include "com/core/util/InstanceSlot.h"
#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"

#include "com/component/PanelScrollV.h"
#include "com/core/util/JsonValue.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/hall/control/HallHooks.h"

namespace com::hall::friend_ {

using com::component::PanelScrollV;
using com::core::Json;
using com::core::util::TextFormatStyle;
using namespace com::hall::popup;
using com::core::util::label;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
using Instance = com::core::util::InstanceSlot<FriendPanleControl>;
// The list is centred in the 900-unit tab: 25 + 850 + 25.
constexpr float kListX = 25, kListY = 15, kListW = 850;
constexpr float kHead = 90;
} // namespace

Json placeholderPeople(std::int64_t base) {
    Json people = Json::array();
    // Six avatar pictures serve nine people: i = 5 gives picture 6, and i = 6 starts over at
    // picture 1. With base 102000 the ids run from 102000 to 102008.
    for (int i = 0; i < 9; ++i)
        people.push_back({{"head", "info_headicon" + std::to_string(i % 6 + 1) + "_130X130"},
                          {"nickName", "nickName" + std::to_string(i + 1)},
                          {"id", base + i}});
    return people;
}

// Rows.

PersonRow::PersonRow(const Json& person) {
    auto bg = picture("defaultWhite");
    bg->setWidth(WIDTH);
    bg->setHeight(HEIGHT);
    addChild(bg);
    // Placed at y = 100, directly below the row's own area, so it divides this row from the next.
    addChild(picture("friend_line", 0, HEIGHT));
    headI = picture("info_photo_default", 14, (HEIGHT - kHead) / 2);
    const std::string head = com::core::util::memberText(person, "head");
    if (!head.empty()) headI->setTexture(SharedAssets::texture(head));
    // Set after the texture is chosen, so the default picture and the person's own both end up 90
    // by 90, with (100 - 90) / 2 = 5 units free above and below.
    headI->readjustSize(kHead, kHead);
    addChild(headI);
    nickNameT = label(380, 40, com::core::util::memberText(person, "nickName"),
                      TextFormatStyle::format_28_ffffff("left", "center"), 124, 12);
    idT = label(380, 34, "ID:" + com::core::util::memberText(person, "id"),
                TextFormatStyle::format_24_ffffff("left", "center"), 124, 54);
    addChild(nickNameT);
    addChild(idT);
}

std::shared_ptr<platform::Button> PersonRow::rowButton(const std::string& up, const std::string& down,
                                                       float right) {
    auto b = button(up, down);
    // Positions count from the right end: a button 120 wide with right = 20 lands at x = 820 - 20
    // - 120 = 680. The button must exist first, as its own size enters the sum.
    b->setPosition(WIDTH - right - b->width(), (HEIGHT - b->height()) / 2);
    addChild(b);
    return b;
}

FriendListItem::FriendListItem(const Json& person) : PersonRow(person) {
    inviteB = rowButton("friend_invitebtn_up", "friend_invitebtn_down", 20);
    inviteB->setName("inviteB");
}

RequestListItem::RequestListItem(const Json& person) : PersonRow(person) {
    // The refuse button is made first because the accept button's place depends on its width. At
    // 120 wide, the accept offset is 20 + 120 + 16 = 156, which leaves a gap of 16 units between
    // the two.
    refuseB = rowButton("friend_Refusebtn_up", "friend_Refusebtn_down", 20);
    refuseB->setName("refuseB");
    accB = rowButton("friend_Accbtn_up", "friend_Accbtn_down", 20 + refuseB->width() + 16);
    accB->setName("accB");
}

// Tabs.

FriendTab::FriendTab() {
    auto bg = picture("friend_add_bg");
    // The nine-part grid keeps the corners at their size while the picture is stretched to the
    // tab's 900 by 580.
    bg->setScale9Grid(platform::Rect{20, 20, 20, 20});
    bg->setWidth(WIDTH);
    bg->setHeight(HEIGHT);
    addChild(bg);
}

// Only sets up an empty list; the rows and the closing init() come from fill().
void FriendTab::makeList(float height, int showMax) {
    list = platform::make<PanelScrollV>();
    list->panelWidth = kListW;
    list->panelHeight = height;
    list->setShowMaxCount(showMax);
    listSlider(*list, "defaultWhite", 16, 80);
    list->setPosition(kListX, kListY);
    addChild(list);
}

void FriendTab::dispose() {
    // Holds a reference to the tab for the whole method, so that it cannot be destroyed halfway if
    // disposal drops the last other one.
    auto keep = self();
    list.reset();
    Sprite::dispose();
}

// A tab's view, filled at once by its control.
template <class View, class Control> static std::shared_ptr<View> filledTab() {
    // The view is complete before its control fills it, since createItems() and updataNews() use
    // the list or text field made in the constructor.
    auto view = platform::make<View>();
    Control::sendBack(*view);
    return view;
}

// Appends rows named by position, such as FriendListItem0 to FriendListItem8, and calls init()
// once after the last, also when there are no people. Earlier rows are not removed, so a second
// call on the same list would add to them.
template <class Row> static void fill(PanelScrollV& list, const Json& people, const std::string& name) {
    int i = 0;
    for (const auto& person : people) {
        auto row = platform::make<Row>(person);
        row->setName(name + std::to_string(i++));
        list.container->addChild(row);
    }
    list.init();
}

std::shared_ptr<FriendList> FriendList::create() {
    return filledTab<FriendList, FriendListControl>();
}

FriendList::FriendList() {
    setName("FriendList");
    // 580 - 2 * 15 = 550 units, which shows five and a half rows of 100.
    makeList(HEIGHT - 2 * kListY, 8);
}

void FriendList::createItems(const Json& people) {
    fill<FriendListItem>(*list, people, "FriendListItem");
}

std::shared_ptr<RequestList> RequestList::create() {
    return filledTab<RequestList, RequestListControl>();
}

RequestList::RequestList() {
    setName("RequestList");
    const float listH = 440;
    makeList(listH, 6);
    // 15 + 440 + 30 = 485, so the buttons have the lowest 95 units of the tab to themselves.
    const float y = kListY + listH + 30;
    rejectB = button("friend_Rejectbtn_up", "friend_Rejectbtn_down");
    rejectB->setName("rejectB");
    // The two buttons stand around the tab's middle at x = 450: this one ends at 434 and the
    // accept button starts at 466, whatever their widths.
    rejectB->setPosition(WIDTH / 2 - rejectB->width() - 16, y);
    addChild(rejectB);
    acceptB = button("friend_Acceptbtn_up", "friend_Acceptbtn_down", WIDTH / 2 + 16, y);
    acceptB->setName("acceptB");
    addChild(acceptB);
}

void RequestList::createItems(const Json& people) {
    fill<RequestListItem>(*list, people, "RequestListItem");
}

std::shared_ptr<NewsList> NewsList::create() {
    return filledTab<NewsList, NewsListControl>();
}

NewsList::NewsList() {
    setName("NewsList");
    newsT = label(WIDTH - 2 * kListX, HEIGHT - 2 * kListY, "",
                  TextFormatStyle::format_38_ffffff("left", "top"), kListX, kListY + 10);
    // Switched on before a text arrives, so the string given to updataNews() is read as markup.
    newsT->setIsHtmlText(true);
    newsT->setWordWrap(true);
    addChild(newsT);
}

void NewsList::updataNews(const std::string& html) {
    newsT->setText(html);
}

void FriendListControl::sendBack(FriendList& view) {
    view.createItems(placeholderPeople(FRIENDS_BASE));
}

void RequestListControl::sendBack(RequestList& view) {
    view.createItems(placeholderPeople(REQUESTS_BASE));
}

void NewsListControl::sendBack(NewsList& view) {
    view.updataNews(NewsList::NEWS);
}

// The popup.

std::shared_ptr<FriendPanle> FriendPanle::create() {
    auto view = platform::make<FriendPanle>();
    // The control needs the finished shared_ptr for its weak link and the button handlers, so it
    // cannot be made inside the constructor.
    view->control_ = FriendPanleControl::create(view);
    // The constructor makes no tab, so without this call the popup would open with an empty panel.
    view->setPanleState(FRIENDS);
    return view;
}

FriendPanle::FriendPanle() {
    setName("FriendPanle");
    lobbyDimmer();
    auto frame = makeFrame("closeB");
    closeB = frame.close;
    auto p = frame.panel;
    addB = button("friend_addbtn_up", "friend_addbtn_down", 40, 10);
    addB->setName("addB");
    p->addChild(addB);
    friendB = tabButton("friend_Friendbtn_up", "friend_Friendbtn_down", 290, 10);
    friendB->setName("friendB");
    requsetB = tabButton("friend_Requestbtn_up", "friend_Requestbtn_down", 520, 10);
    requsetB->setName("requsetB");
    newsB = tabButton("friend_Newsbtn_up", "friend_Newsbtn_down", 750, 10);
    newsB->setName("newsB");
    p->addChild(friendB);
    p->addChild(requsetB);
    p->addChild(newsB);
    placePanel(p);
    showPanel();
}

// Resets all three buttons and tabs first, so it need not know which one was selected before. An
// unknown type stops after that, with no tab visible and each tab button enabled.
void FriendPanle::setPanleState(int type) {
    for (auto* b : {&friendB, &requsetB, &newsB})
        (*b)->setEnabled(true);
    // Tabs that were never opened are still null here, hence the check in the loop.
    for (platform::DisplayObject* tab : {static_cast<platform::DisplayObject*>(friendList.get()),
                                         static_cast<platform::DisplayObject*>(requestList.get()),
                                         static_cast<platform::DisplayObject*>(newsList.get())})
        if (tab) tab->setVisible(false);
    auto place = [this](const std::shared_ptr<FriendTab>& tab) {
        // Centres the tab on the 1120-unit panel: (1120 - 900) / 2 = 110.
        tab->setPosition((1120 - FriendTab::WIDTH) / 2, 110);
        getPanel()->addChild(tab);
    };
    std::shared_ptr<platform::DisplayObject> shown;
    std::shared_ptr<platform::Button> selected;
    if (type == FRIENDS) {
        // The member is assigned inside the call, so the tab is stored and placed in one step and
        // the next selection finds it and keeps its rows.
        if (!friendList) place(friendList = FriendList::create());
        shown = friendList, selected = friendB;
    } else if (type == REQUESTS) {
        if (!requestList) place(requestList = RequestList::create());
        shown = requestList, selected = requsetB;
    } else if (type == NEWS) {
        if (!newsList) place(newsList = NewsList::create());
        shown = newsList, selected = newsB;
    }
    if (!shown) return;
    shown->setVisible(true);
    // The selected tab's button stays disabled until another tab is chosen, so it cannot be
    // pressed again meanwhile.
    selected->setEnabled(false);
}

void FriendPanle::dispose() {
    auto keep = self();
    // Tweens are ended before the references go, so that none is left moving a panel that is being
    // taken down. The base class's dispose() comes last.
    killPanelTweens();
    control_.reset();
    closeB.reset();
    addB.reset();
    friendB.reset();
    requsetB.reset();
    newsB.reset();
    friendList.reset();
    requestList.reset();
    newsList.reset();
    LobbyPopup::dispose();
}

std::shared_ptr<FriendPanleControl> FriendPanleControl::create(const std::shared_ptr<FriendPanle>& view) {
    auto control = std::make_shared<FriendPanleControl>();
    control->friendPanle = view;
    // Published before the buttons are wired; from here on the search popup can find this control.
    Instance::setInstance(control);
    onTriggered(*view->closeB, view, [](FriendPanle& v) { v.hidePanel(); });
    onTriggered(*view->addB, view, [](FriendPanle& v) {
        com::hall::control::HallHooks::lobby()->showSeachFriend();
        // The popup is hidden, not closed, so that it is still there for showfriendPanle() when
        // the search popup closes.
        v.setVisible(false);
    });
    onTriggered(*view->friendB, view, [](FriendPanle& v) { v.setPanleState(FriendPanle::FRIENDS); });
    onTriggered(*view->requsetB, view, [](FriendPanle& v) { v.setPanleState(FriendPanle::REQUESTS); });
    onTriggered(*view->newsB, view, [](FriendPanle& v) { v.setPanleState(FriendPanle::NEWS); });
    return control;
}

std::shared_ptr<FriendPanleControl> FriendPanleControl::instance() {
    return Instance::instance();
}

void FriendPanleControl::showfriendPanle() {
    // The lock fails once the popup is gone, and isDisposed() covers one that is disposed but
    // still held somewhere. The tab selected earlier is left as it was.
    auto view = friendPanle.lock();
    if (view && !view->isDisposed()) view->setVisible(true);
}

} // namespace com::hall::friend_
