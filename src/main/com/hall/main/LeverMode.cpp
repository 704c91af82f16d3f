/*
 * Builds the stake-room screen and handles its presses. create() assembles the view and then its
 * control; the view owns the control, while the control refers back weakly, so the two form no
 * ownership cycle. A room press goes to enterRoom, which checks the coins and either records the
 * room and asks the lobby to switch games, or shows a refusal and asks for the room conditions
 * again. Back goes through removeSelf to dispose.
 */
#include "com/hall/main/LeverMode.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/datas/RoomConditionData.h"
#include "com/core/util/JsonValue.h"
#include "com/hall/control/HallMainControl.h"
#include "com/hall/main/RoomFirstLevel.h"
#include "com/hall/util/HallUtil.h"

#include <cmath>

namespace com::hall::main {

using com::core::FlurryType;
using com::core::ModuleControl;
using com::core::PlayerDataBase;
using com::core::datas::RoomConditionData;

std::shared_ptr<LeverMode> LeverMode::create() {
    util::logEvent(FlurryType::FLURRY_LEVERACTIVITY);
    auto view = platform::make<LeverMode>();
    view->setName("leverMode");
    view->buildFrame(5, 20);
    view->lever_basic_b = addRoomButton(*view->panelScroll, "lever_basic_b", "lever_basic");
    view->lever_middle_b = addRoomButton(*view->panelScroll, "lever_middle_b", "lever_middle");
    view->lever_vip_b = addRoomButton(*view->panelScroll, "lever_vip_b", "lever_vip");
    view->lever_royal_b = addRoomButton(*view->panelScroll, "lever_royal_b", "lever_royal");
    // The strip is centred vertically and floored to a whole unit: a background 720 high would
    // give (720 - 325) / 2 = 197.5, so 197.
    view->finishFrame(50, std::floor((view->bgI->height() - STRIP_HEIGHT) / 2), "backB", "room_back");
    view->control_ = std::make_shared<LeverModeControl>(view);
    // start() dereferences the back button and all four room buttons and calls shared_from_this,
    // so it has to follow finishFrame and make_shared.
    view->control_->start();
    return view;
}

void LeverMode::removeSelf() {
    // The parent may hold the last other reference, so this one keeps the screen alive until
    // dispose() has returned.
    auto keep = self();
    // Once the screen has left its parent, a repeated call does nothing, dispose() included.
    if (auto* p = parent(); p && p->contains(this)) {
        removeFromParent();
        dispose();
    }
}

void LeverMode::dispose() {
    auto keep = self();
    // Needs the control's address, so it comes before control_ is reset.
    LeverModeControl::clearInstance(control_.get());
    // A press handler may still hold the control for a moment; with the link cut it finds no view.
    if (control_) control_->teenpattiRoomSecondLevel.reset();
    control_.reset();
    lever_basic_b = lever_middle_b = lever_vip_b = lever_royal_b = nullptr;
    RoomScreen::dispose();
}

void LeverModeControl::start() {
    setInstance(shared_from_this());
    auto view = teenpattiRoomSecondLevel.lock();
    if (!view) return;
    // Listeners capture the control weakly, so one left on a button does not keep it alive after
    // the view lets go.
    std::weak_ptr<LeverModeControl> me = weak_from_this();
    onPress(*view->backB, me, [me] {
        if (auto c = me.lock())
            if (auto v = c->teenpattiRoomSecondLevel.lock()) v->removeSelf();
    });
    // VIP is shown third and royal fourth; their ids run the other way.
    const std::tuple<platform::Button*, const char*, const char*> rooms[] = {
        {view->lever_basic_b.get(), "11", FlurryType::FLURRY_LEVERACTIVITY_BASICTABLE_EVENT},
        {view->lever_middle_b.get(), "12", FlurryType::FLURRY_LEVERACTIVITY_MIDDLETABLE_EVENT},
        {view->lever_vip_b.get(), "14", FlurryType::FLURRY_LEVERACTIVITY_VIPTABLE_EVENT},
        {view->lever_royal_b.get(), "13", FlurryType::FLURRY_LEVERACTIVITY_ROYALTABLE_EVENT}};
    for (auto [button, id, event] : rooms) {
        onPress(*button, me, [me, id = std::string(id), event = event] {
            if (auto c = me.lock()) c->enterRoom(id, event);
        });
    }
}

// The event is logged before the coin check, so refused presses are logged too.
void LeverModeControl::enterRoom(const std::string& roomId, const char* event) {
    util::logEvent(event);
    if (!RoomConditionData::instance().checkEnoughCoins(roomId)) {
        // The text is built before the new request, from the conditions held at the moment of the
        // press.
        control::HallHooks::lobby()->showFlutterPanel(refusalText(roomId));
        // Rooms that never loaded (the lobby's own request failed) are asked for again, so that
        // a later press can enter without leaving the lobby first.
        RoomFirstLevelControl::askForRooms();
        return;
    }
    auto& player = PlayerDataBase::instance();
    player.loadBgType = 3;
    // cutoverGame is given only the module, so the chosen room is put in the player record first.
    player.playerRoomId = roomId;
    if (auto lobby = control::HallMainControl::instance())
        lobby->cutoverGame(ModuleControl::MODULE_DRAVIK_TEENPATTI);
}

std::string LeverModeControl::getMinNeedCoins(const std::string& roomId) {
    auto room = RoomConditionData::instance().getConditionByID(roomId);
    return room ? std::to_string(room->minNeed()) : std::string();
}

std::string LeverModeControl::refusalText(const std::string& roomId) {
    auto room = RoomConditionData::instance().getConditionByID(roomId);
    if (!room) return tipBusy;
    // A balance in fractions is cut to whole coins, 999.9 to 999. A room that does not count in
    // COINS is judged with a wealth of 0.
    const std::int64_t wealth = room->blanceSort() == PlayerDataBase::COINS
                                    ? com::core::util::truncToInt64(PlayerDataBase::instance().haveMoney)
                                    : 0;
    // A maximum of -1 means no upper limit. With a maximum of 1000, a wealth of 1001 gets the "Up
    // to 1000" text, while exactly 1000 falls through to the minimum text.
    if (room->maxNeed() != -1 && wealth > room->maxNeed())
        return "Up to " + std::to_string(room->maxNeed()) + " coins to enter the room";
    return getMinNeedCoins(roomId) + tipSuffixS;
}

} // namespace com::hall::main
