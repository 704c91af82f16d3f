/*
 * Lets the player pick one of six avatars and stores the choice through the player-info service. A
 * tap goes to choose(), which sets the view's currentItem and redraws the highlights; the confirm
 * button sends that item's number, and the reply updates the player record, the two displays and
 * closes the chooser. Two numberings are in play: "1" to "6" for items and textures, "0" to "5"
 * for the stored value. The constructor must have made the buttons and items before the control is
 * created, because the control attaches its listeners to them.
 */
#include "com/hall/info/ChangeHeadPanle.h"
#include "com/core/util/InstanceSlot.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"

#include "com/core/PlayerDataBase.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/info/PlayerDetails.h"
#include "com/hall/info/PlayerDetailsControl.h"
#include "com/hall/service/HallServices.h"

namespace com::hall::info {

using com::core::PlayerDataBase;
using com::hall::control::HallHooks;
using com::hall::service::HttpPlayerInfoData;
using namespace com::hall::popup;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
using Instance = com::core::util::InstanceSlot<ChangeHeadControl>;
constexpr float kItem = 130, kPitchX = 200, kPitchY = 180;
} // namespace

HeadItem::HeadItem(int number) : headUrl(std::to_string(number)) {
    // The number goes straight into the texture name: 3 gives "info_headicon3_130X130".
    headB = button("info_headicon" + headUrl + "_130X130");
    headB->setName("HeadItem" + headUrl);
    addChild(headB);
    light = picture("info_headicon01_light");
    // Centres the highlight on the 130 wide avatar even when the two sizes differ. It is added
    // after the button, so it lies over it.
    light->setPosition((kItem - light->width()) / 2, (kItem - light->height()) / 2);
    light->setVisible(false);
    addChild(light);
}

void HeadItem::updataselected(bool on) {
    if (light) light->setVisible(on);
}

std::shared_ptr<ChangeHeadPanle> ChangeHeadPanle::create() {
    auto view = platform::make<ChangeHeadPanle>();
    view->control_ = ChangeHeadControl::create(view);
    return view;
}

ChangeHeadPanle::ChangeHeadPanle() {
    setName("ChangeHeadPanle");
    lobbyDimmer();
    auto frame = infoFrame();
    closeBtn = frame.close;
    auto p = frame.panel;
    // Centres three columns in a panel 1000 wide: they span 130 + 2 * 200 = 530, so x0 is 235 and
    // the columns start at 235, 435 and 635. Avatar 5 lands in the second column of the second
    // row.
    const float x0 = (1000 - (kItem + 2 * kPitchX)) / 2, y0 = kFrameTop + 80;
    // Compared as text with k - 1 below, so a stored "2" lights avatar 3. A stored web address
    // matches none, and the chooser opens without a highlight.
    const auto& stored = PlayerDataBase::instance().headUrl;
    for (int k = 1; k <= 6; ++k) {
        auto item = platform::make<HeadItem>(k);
        item->setPosition(x0 + float((k - 1) % 3) * kPitchX, y0 + float((k - 1) / 3) * kPitchY);
        // The stored avatar is marked, but it is not the choice until it is tapped.
        if (std::to_string(k - 1) == stored) item->updataselected(true);
        p->addChild(item);
        itemArr.push_back(item);
    }
    // One height for both buttons. Their x values are 276 and 524, which puts them on either side
    // of the panel's middle at 500.
    const float buttonsY = kFrameTop + 600 - 84 - 40;
    subitB = button("confirebtn_up", "confirebtn_down", 1000 / 2 - 200 - 24, buttonsY);
    subitB->setName("subitB");
    p->addChild(subitB);
    cancelB = button("cancelbtn_up", "cancelbtn_down", 1000 / 2 + 24, buttonsY);
    cancelB->setName("cancelB");
    p->addChild(cancelB);
    placePanel(p);
    showPanel();
}

void ChangeHeadPanle::dispose() {
    // Keeps the view alive until the function ends, even if a reset below drops the last other
    // reference to it.
    auto keep = self();
    killPanelTweens();
    // Cuts the control off from the view before letting go of it, so a handler that still reaches
    // the control finds no view and returns.
    if (control_) control_->clear();
    control_.reset();
    closeBtn.reset();
    subitB.reset();
    cancelB.reset();
    itemArr.clear();
    currentItem.reset();
    LobbyPopup::dispose();
}

ChangeHeadControl::ChangeHeadControl(const std::shared_ptr<ChangeHeadPanle>& view) : changeHeadPanle(view) {}

std::shared_ptr<ChangeHeadControl> ChangeHeadControl::create(const std::shared_ptr<ChangeHeadPanle>& view) {
    auto control = std::make_shared<ChangeHeadControl>(view);
    // Registered before the listeners are attached, because the avatar listeners look the control
    // up through instance() when they are tapped.
    Instance::setInstance(control);
    onTriggered(*view->closeBtn, control, [](ChangeHeadControl& c) { c.onClose(); });
    onTriggered(*view->cancelB, control, [](ChangeHeadControl& c) { c.onClose(); });
    onTriggered(*view->subitB, control, [](ChangeHeadControl& c) { c.onConfirm(); });
    for (auto& item : view->itemArr) {
        item->headB->addEventListener(platform::Event::TRIGGERED,
                                      [w = std::weak_ptr(item)](platform::Event&) {
                                          auto c = instance();
                                          auto i = w.lock();
                                          if (c && i) c->choose(i);
                                      });
    }
    return control;
}

std::shared_ptr<ChangeHeadControl> ChangeHeadControl::instance() {
    return Instance::instance();
}

void ChangeHeadControl::clearInstance() {
    Instance::clearInstance();
}

// The choice is only recorded and highlighted here; nothing is sent until it is confirmed.
void ChangeHeadControl::choose(const std::shared_ptr<HeadItem>& item) {
    auto view = changeHeadPanle.lock();
    if (!view || view->isDisposed()) return;
    view->currentItem = item;
    changeitemsSele();
}

// Compares pointers, not numbers. With no current item, every highlight goes out.
void ChangeHeadControl::changeitemsSele() {
    auto view = changeHeadPanle.lock();
    if (!view) return;
    for (auto& item : view->itemArr)
        item->updataselected(item == view->currentItem);
}

// Without a tapped avatar the press does nothing, so the highlighted stored avatar alone is not
// sent again.
void ChangeHeadControl::onConfirm() {
    auto view = changeHeadPanle.lock();
    if (!view || !view->currentItem) return;
    auto service = HttpPlayerInfoData::getInstance();
    // A request still under way keeps its reply: this press is ignored.
    if (service->requestsUnderWay() > 0) return;
    const std::string number = view->currentItem->headUrl;
    // Converts the item's number to the stored form: avatar "4" is sent as "3". The conversion
    // cannot fail, since headUrl was made from an integer.
    const std::string value = std::to_string(std::stoi(number) - 1);
    // The reply holds no view: the record and the lobby card change even when the chooser has
    // gone meanwhile.
    service->updatePlayerHeadurl(value, [w = changeHeadPanle, number, value](const com::core::Json&) {
        // The record takes the stored form, while the two displays take the item's number: "3"
        // here and "4" below for the fourth avatar.
        PlayerDataBase::instance().headUrl = value;
        if (auto details = PlayerDetailsControl::instance()) details->updataHead(number);
        HallHooks::lobby()->updataHead(number);
        auto v = w.lock();
        if (v && !v->isDisposed()) v->hidePanel();
    });
}

void ChangeHeadControl::onClose() {
    auto view = changeHeadPanle.lock();
    if (!view) return;
    view->hidePanel();
    // The empty text carries no avatar number, since nothing was changed.
    if (auto details = PlayerDetailsControl::instance()) details->updataHead("");
}

// Afterwards lock() yields null in the other methods, and they return early.
void ChangeHeadControl::clear() {
    changeHeadPanle.reset();
}

} // namespace com::hall::info
