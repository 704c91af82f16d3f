#pragma once

#include "platform/display/Sprite.h"

#include <functional>
#include <memory>

namespace com::teenpatti::view {

class Desk;

// The table screen: builds the desk, then asks the registered controller factory for the desk's
// controller (the desk holds it) and the registered connector for the table connection (held
// here for the screen's life). However it leaves the screen, its disposal tells onDisposed once.
class GameScene : public platform::Sprite {
public:
    GameScene() = default;
    static std::shared_ptr<GameScene> create();

    std::shared_ptr<Desk> desk;
    std::shared_ptr<void> connection;
    std::function<void()> onDisposed;

    void dispose() override;
};

} // namespace com::teenpatti::view
