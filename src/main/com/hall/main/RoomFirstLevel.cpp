/*
 * Builds the mode carousel and starts loading the room conditions that the stake rooms check
 * against. create() makes the view and then its control, whose start() wires the buttons and calls
 * askForRooms(). The reply goes to a static function that touches only shared records, so it needs
 * neither view nor control. The isroomConfig flag in the player record ends the asking once rooms
 * have arrived.
 */
#include "com/hall/main/RoomFirstLevel.h"

#include "com/core/FlurryType.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/datas/RoomConditionData.h"
#include "com/hall/control/HallMainControl.h"
#include "com/hall/main/HallScene.h"
#include "com/hall/main/RoomScreen.h"
#include "com/hall/service/HallServices.h"
#include "com/hall/util/HallUtil.h"

namespace com::hall::main {

using com::core::FlurryType;
using com::core::PlayerDataBase;
using com::core::datas::RoomConditionData;

std::shared_ptr<RoomFirstLevel> RoomFirstLevel::create() {
    auto view = platform::make<RoomFirstLevel>();
    view->setName("roomFirstLevel");
    view->panelScroll = makeRoomStrip(1440, 500, 20);
    view->gameMode_classic_b =
        addRoomButton(*view->panelScroll, "gameMode_classic_b", "teenpatti_hall_btn_game01");
    view->gameMode_variatians_b =
        addRoomButton(*view->panelScroll, "gameMode_variatians_b", "teenpatti_hall_btn_game02");
    view->gameMode_championship_b =
        addRoomButton(*view->panelScroll, "gameMode_championship_b", "teenpatti_hall_btn_game03");
    view->gameMode_guess_b =
        addRoomButton(*view->panelScroll, "gameMode_guess_b", "teenpatti_hall_btn_game04");
    view->addChild(view->panelScroll);
    // Lays out the strip, so it comes after the four buttons are in.
    view->panelScroll->init();
    view->control_ = std::make_shared<RoomFirstLevelControl>(view);
    // start() uses shared_from_this, which works only once a shared_ptr owns the control; a
    // constructor could not do this.
    view->control_->start();
    return view;
}

void RoomFirstLevel::dispose() {
    auto keep = self();
    // Uses the control's address, so it runs before the reset.
    RoomFirstLevelControl::clearInstance(control_.get());
    control_.reset();
    gameMode_classic_b = gameMode_variatians_b = gameMode_championship_b = gameMode_guess_b = nullptr;
    panelScroll.reset();
    Sprite::dispose();
}

void RoomFirstLevelControl::start() {
    setInstance(shared_from_this());
    if (auto view = roomFirstLevel.lock()) {
        // The handler captures nothing: onPress checks that the control still lives, and the scene
        // is looked up at the press. With no scene the event is still logged, but no screen opens.
        onPress(*view->gameMode_classic_b, weak_from_this(), [] {
            util::logEvent(FlurryType::FLURRY_HALLACTIVITY_LEVER_EVENT);
            if (auto scene = HallSceneControl::instance())
                scene->showRoomSecondLevelByType(control::HallMainControl::MODE_LEVER);
        });
        const std::pair<platform::Button*, const char*> closed[] = {
            {view->gameMode_variatians_b.get(), FlurryType::FLURRY_HALLACTIVITY_VARIATIANS_EVENT},
            {view->gameMode_championship_b.get(), FlurryType::FLURRY_HALLACTIVITY_TOURNAMENT_EVENT},
            {view->gameMode_guess_b.get(), FlurryType::FLURRY_HALLACTIVITY_TIGER_EVENT}};
        // The closed modes share one handler and differ only in the event they log.
        for (auto [button, event] : closed) {
            onPress(*button, weak_from_this(), [event = event] {
                util::logEvent(event);
                if (auto scene = HallSceneControl::instance()) scene->showAlertScene();
            });
        }
    }
    // Stands outside the view check, because the request fills shared records and needs no view.
    askForRooms();
}

void RoomFirstLevelControl::askForRooms() {
    auto service = service::HttpConfigData::getInstance();
    // Refused presses in the stake rooms come here too; while the service has a request under way,
    // further presses send nothing.
    if (PlayerDataBase::instance().isroomConfig || service->requestsUnderWay() > 0) return;
    service->getRoomConditionData(&RoomFirstLevelControl::getroomBack);
}

void RoomFirstLevelControl::getroomBack(const Json& reply) {
    auto& rooms = RoomConditionData::instance();
    // The records are updated first, because hasList() below judges the stored table and not the
    // reply.
    rooms.updateConditionVec(reply);
    // Only a table that holds rooms counts as loaded: an empty list is asked for again next entry.
    if (rooms.hasList()) PlayerDataBase::instance().isroomConfig = true;
}

} // namespace com::hall::main
