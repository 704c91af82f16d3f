#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace com::hall::setPanel::control {
class NewGuidePanelControl;
}

namespace com::hall::setPanel::view {

class NewGuideScene1;
class NewGuideScene2;

// The new-player guide on Main's popup layer: a plain container (no dimmer, no animation)
// holding one scene at a time. It loads its two atlases behind the loading screen the first
// time, then shows scene 1; scene 1's last step hands over to scene 2, whose end closes it.
class NewGuidePanel : public platform::Sprite {
public:
    // The guide's own atlases, loaded with the table's card atlas for the PK mark when that is
    // not loaded yet, and released when the guide goes.
    static constexpr const char* MARKER = "newbie_bg1";
    static constexpr const char* ATLASES[2] = {"hall_newbie1", "hall_newbie2"};

    // Logs the opening, then builds at once or after its atlases have loaded. Null when the
    // guide gave up at once (its atlases are nowhere), so that nothing is added to the layer.
    static std::shared_ptr<NewGuidePanel> create();

    std::shared_ptr<NewGuideScene1> newguideScene1;
    std::shared_ptr<NewGuideScene2> newguideScene2;

    // Scene 1 goes, a new scene 2 at its first step takes its place.
    void showNewguideScene2();
    // Off its layer and disposed, with the current scene and step.
    void removeSelf();

    const std::shared_ptr<control::NewGuidePanelControl>& control() const { return control_; }
    // The guide an object lies in, or null.
    static std::shared_ptr<NewGuidePanel> of(platform::DisplayObject* inside);

    void dispose() override;

private:
    void start();
    void build();
    std::shared_ptr<control::NewGuidePanelControl> control_;
};

} // namespace com::hall::setPanel::view
