#pragma once

#include "com/component/PanelScrollH.h"
#include "com/core/LauncherServices.h"
#include "com/core/util/InstanceSlot.h"
#include "platform/display/Button.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace com::hall::main {

using com::core::Json;

class RoomFirstLevelControl;

// The mode carousel: Classic opens the stake rooms; Variations, Tournament and Tiger show the
// closed-mode notice.
class RoomFirstLevel : public platform::Sprite {
public:
    static std::shared_ptr<RoomFirstLevel> create();

    std::shared_ptr<com::component::PanelScrollH> panelScroll;
    std::shared_ptr<platform::Button> gameMode_classic_b, gameMode_variatians_b, gameMode_championship_b,
        gameMode_guess_b;
    // Slots the carousel keeps empty.
    std::shared_ptr<platform::Button> gameMode_tiger_b, gameMode_individual_b;

    const std::shared_ptr<RoomFirstLevelControl>& control() const { return control_; }
    void dispose() override;

private:
    std::shared_ptr<RoomFirstLevelControl> control_;
};

class RoomFirstLevelControl : public std::enable_shared_from_this<RoomFirstLevelControl>,
                              public com::core::util::InstanceSlot<RoomFirstLevelControl> {
public:
    explicit RoomFirstLevelControl(const std::shared_ptr<RoomFirstLevel>& view) : roomFirstLevel(view) {}

    // Listens to the modes; asks for the room conditions until one load has given rooms.
    void start();
    // Asks for the room conditions unless they are loaded or a request is under way.
    static void askForRooms();
    // The room conditions' reply: it only fills the records (the lobby may be gone by then).
    static void getroomBack(const Json& reply);

    std::weak_ptr<RoomFirstLevel> roomFirstLevel;
};

} // namespace com::hall::main
