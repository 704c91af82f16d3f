#pragma once

#include "com/component/PanelScrollH.h"
#include "com/hall/main/LogoPanel.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace com::hall::main {

class VariatiansModeControl;

// The variations' room screen: four rooms that do nothing yet and a back button. The lobby keeps
// the one it makes; no mode opens it.
class VariatiansMode : public platform::Sprite {
public:
    static std::shared_ptr<VariatiansMode> create();

    std::shared_ptr<platform::Image> bgI;
    std::shared_ptr<LogoPanel> logoPanel;
    std::shared_ptr<com::component::PanelScrollH> panelScroll;
    std::shared_ptr<platform::Button> backB;
    std::shared_ptr<platform::Button> variatians_joker_b, variatians_no_b, variatians_blind_b,
        variatians_royal_b;

    void dispose() override;

private:
    std::shared_ptr<VariatiansModeControl> control_;
};

class VariatiansModeControl : public std::enable_shared_from_this<VariatiansModeControl> {
public:
    explicit VariatiansModeControl(const std::shared_ptr<VariatiansMode>& view) : variatiansMode(view) {}
    static std::shared_ptr<VariatiansModeControl> instance();
    static void clearInstance(const VariatiansModeControl* c);
    // Back asks the lobby to dispose the room-screen holder.
    void start();
    std::weak_ptr<VariatiansMode> variatiansMode;
};

} // namespace com::hall::main
