#pragma once

// Made for each table screen once its desk and controller exist: it looks up the room's table
// server and opens the connection. The screen keeps it for as long as it is shown.

#include <memory>

namespace com::teenpatti::control {

class GameSceneControl {
public:
    // Connects to the table server of the player's room; a room without a record takes the
    // connection-loss path at once.
    static std::shared_ptr<GameSceneControl> create();
    // The control of the current visit, or null.
    static std::shared_ptr<GameSceneControl> instance();
    // Closes the connection unless a newer visit has begun.
    ~GameSceneControl();

    // The connector and the controller factory the table screen asks for (module entry, tests).
    static void registerTable();

private:
    GameSceneControl() = default;
};

} // namespace com::teenpatti::control
