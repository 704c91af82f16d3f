/*
 * Wires up the table screen in dependency order, desk, controller, then connection, and on
 * disposal releases the connection before the desk.
 */
#include "com/teenpatti/view/GameScene.h"

#include "com/teenpatti/control/DeskView.h"
#include "com/teenpatti/view/Desk.h"

namespace com::teenpatti::view {

std::shared_ptr<GameScene> GameScene::create() {
    auto scene = platform::make<GameScene>();
    scene->setName("gameScene");
    scene->desk = platform::make<Desk>();
    scene->addChild(scene->desk);
    // The controller exists before the connection can deliver anything.
    scene->desk->setInput(control::TableHooks::makeController(scene->desk));
    scene->connection = control::TableHooks::connect();
    return scene;
}

void GameScene::dispose() {
    auto keep = self();
    connection.reset();
    // Moved out so that a second dispose finds nothing to call; it runs last, once the desk is
    // released.
    auto told = std::move(onDisposed);
    onDisposed = nullptr;
    Sprite::dispose();
    desk.reset();
    if (told) told();
}

} // namespace com::teenpatti::view
