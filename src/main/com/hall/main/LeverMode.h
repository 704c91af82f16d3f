#pragma once

#include "com/core/util/InstanceSlot.h"
#include "com/hall/main/RoomScreen.h"

#include <memory>
#include <string>

namespace com::hall::main {

class LeverModeControl;

// The stake-room screen of Classic: four rooms over a background that takes every touch, the
// lobby logo and a back button. A room whose entry check passes hands the player to the table.
class LeverMode : public RoomScreen {
public:
    static std::shared_ptr<LeverMode> create();

    std::shared_ptr<platform::Button> lever_basic_b, lever_middle_b, lever_vip_b, lever_royal_b;

    // Leaves its holder (when it is there) and is disposed.
    void removeSelf();
    const std::shared_ptr<LeverModeControl>& control() const { return control_; }
    void dispose() override;

private:
    std::shared_ptr<LeverModeControl> control_;
};

class LeverModeControl : public std::enable_shared_from_this<LeverModeControl>,
                         public com::core::util::InstanceSlot<LeverModeControl> {
public:
    static constexpr const char* tipSuffixS = "+ coins to enter the room";
    static constexpr const char* tipBusy = "Server is busy.Please try again later.";

    explicit LeverModeControl(const std::shared_ptr<LeverMode>& view) : teenpattiRoomSecondLevel(view) {}

    void start();
    // A room's button: the entry check, then the table or a toast saying why not.
    void enterRoom(const std::string& roomId, const char* event);
    // The room's minimum as decimal text, or "" when the room is not loaded.
    static std::string getMinNeedCoins(const std::string& roomId);
    // Why a balance may not enter: the room unknown, above its maximum, or below its minimum.
    static std::string refusalText(const std::string& roomId);

    std::weak_ptr<LeverMode> teenpattiRoomSecondLevel;
};

} // namespace com::hall::main
