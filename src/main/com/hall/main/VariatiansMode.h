#pragma once

#include "com/core/util/InstanceSlot.h"
#include "com/hall/main/RoomScreen.h"

#include <memory>

namespace com::hall::main {

class VariatiansModeControl;

// The variations' room screen: four rooms that do nothing yet and a back button. The lobby keeps
// the one it makes; no mode opens it.
class VariatiansMode : public RoomScreen {
public:
    static std::shared_ptr<VariatiansMode> create();

    std::shared_ptr<platform::Button> variatians_joker_b, variatians_no_b, variatians_blind_b,
        variatians_royal_b;

    void dispose() override;

private:
    std::shared_ptr<VariatiansModeControl> control_;
};

class VariatiansModeControl : public std::enable_shared_from_this<VariatiansModeControl>,
                              public com::core::util::InstanceSlot<VariatiansModeControl> {
public:
    explicit VariatiansModeControl(const std::shared_ptr<VariatiansMode>& view) : variatiansMode(view) {}
    // Back asks the lobby to dispose the room-screen holder.
    void start();
    std::weak_ptr<VariatiansMode> variatiansMode;
};

} // namespace com::hall::main
