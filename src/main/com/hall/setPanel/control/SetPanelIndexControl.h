#pragma once

#include "com/core/util/InstanceSlot.h"
#include "com/hall/popup/PopupWidgets.h"

#include <cstdint>
#include <memory>

namespace com::hall::setPanel::view {
class SetPanelIndex;
}

namespace com::hall::setPanel::control {

// The main tab's control: the volumes the sliders write, and the guide button.
class SetPanelIndexControl : public com::core::util::InstanceSlot<SetPanelIndexControl>,
                             public std::enable_shared_from_this<SetPanelIndexControl> {
public:
    explicit SetPanelIndexControl(std::weak_ptr<view::SetPanelIndex> view) : setPanelIndex(std::move(view)) {}

    // A slider's place (0 to 1) as a volume: floor(position x 100) in double precision, kept
    // within 0 to 100.
    static std::uint32_t volumeAt(double position);

    void listen();
    // The sound-effect volume: stored only; the table reads it at each sound.
    void gameSoundChanged(double position);
    // The music volume: stored, then the lobby music takes it.
    void bgMusicChanged(double position);
    // Closes the settings and opens the guide, for any player.
    void newPlayerGuideBTouch();
    void detach();

    std::weak_ptr<view::SetPanelIndex> setPanelIndex;
};

} // namespace com::hall::setPanel::control
