/*
 * Ties the life of the table connection to that of the table screen. The screen gets its control
 * through the connector registered here, and making one starts the connection at once. The control
 * holds no data of its own, since the socket belongs to the shared sync service.
 */
#include "com/teenpatti/control/GameSceneControl.h"

#include "com/core/PlayerDataBase.h"
#include "com/core/datas/RoomConditionData.h"
#include "com/core/util/InstanceSlot.h"
#include "com/teenpatti/control/DeskControl.h"
#include "com/teenpatti/service/TeenpattiSyncService.h"

namespace com::teenpatti::control {

using service::TeenpattiSyncService;

namespace {
using Instance = com::core::util::InstanceSlot<GameSceneControl>;
} // namespace

std::shared_ptr<GameSceneControl> GameSceneControl::create() {
    std::shared_ptr<GameSceneControl> c(new GameSceneControl());
    // Registered before connecting, because an older control's destructor closes the shared socket
    // when it finds no current control, which would cut the new visit's connection.
    Instance::setInstance(c);
    auto room = com::core::datas::RoomConditionData::instance().getConditionByID(
        com::core::PlayerDataBase::instance().playerRoomId);
    auto& sync = TeenpattiSyncService::getInstance();
    if (room)
        sync.conn(room->serverUrl(), room->serverPort());
    else
        sync.failToConnect();
    return c;
}

std::shared_ptr<GameSceneControl> GameSceneControl::instance() {
    return Instance::instance();
}

GameSceneControl::~GameSceneControl() {
    if (!Instance::instance()) TeenpattiSyncService::getInstance().closeSocket();
}

void GameSceneControl::registerTable() {
    TableHooks::setControllerFactory([](const std::shared_ptr<DeskView>& desk) -> std::shared_ptr<DeskInput> {
        return DeskControl::create(desk);
    });
    TableHooks::setConnector([]() -> std::shared_ptr<void> { return GameSceneControl::create(); });
}

} // namespace com::teenpatti::control
