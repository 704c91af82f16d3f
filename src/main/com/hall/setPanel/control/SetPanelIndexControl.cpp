/*
 * Writes slider positions into the global volume settings and opens the guide from the settings
 * popup. Both slider handlers convert through volumeAt, and the music one then tells the lobby.
 * The guide button closes its popup before it asks the lobby for the guide.
 */
#include "com/hall/setPanel/control/SetPanelIndexControl.h"

#include "com/core/BaseConfig.h"
#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/setPanel/control/SetPanelControl.h"
#include "com/hall/setPanel/view/SetPanel.h"
#include "com/hall/setPanel/view/SetPanelIndex.h"
#include "platform/display/Button.h"

#include <cmath>

namespace com::hall::setPanel::control {

using com::hall::popup::onTriggered;

using com::core::BaseConfig;
using com::core::FlurryType;

std::uint32_t SetPanelIndexControl::volumeAt(double position) {
    // Rounds down: 0.29 * 100 is just under 29 in doubles, so the volume is 28.
    double v = std::floor(position * 100);
    // A comparison with NaN is false, so the negated test catches it along with negatives;
    // converting either to unsigned would be undefined.
    if (!(v >= 0)) return 0; // NaN too
    return v >= 100 ? 100 : std::uint32_t(v);
}

void SetPanelIndexControl::listen() {
    setInstance(shared_from_this());
    auto view = setPanelIndex.lock();
    if (view)
        onTriggered(view->newPlayerGuideB, shared_from_this(), &SetPanelIndexControl::newPlayerGuideBTouch);
}

void SetPanelIndexControl::gameSoundChanged(double position) {
    BaseConfig::gameSoundVolume = volumeAt(position);
}

void SetPanelIndexControl::bgMusicChanged(double position) {
    BaseConfig::bgMusicVolume = volumeAt(position);
    com::hall::control::HallHooks::lobby()->updateHallSoundVolume();
}

void SetPanelIndexControl::newPlayerGuideBTouch() {
    // Closing the popup can detach and release this control while the handler still runs.
    auto keep = shared_from_this();
    com::core::ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT,
                                                   FlurryType::FLURRY_SETACTIVITY_NEWGUIDE_EVENT);
    if (auto view = setPanelIndex.lock()) {
        // Goes through the popup this tab belongs to, not SetPanelControl's instance, which may be
        // that of a newer popup.
        if (auto popup = view->owner.lock(); popup && popup->control()) popup->control()->backBTouch();
    }
    com::core::PlayerDataBase::instance().isneedNewGuideShow = true;
    com::hall::control::HallHooks::lobby()->showNewGuidePanel();
}

void SetPanelIndexControl::detach() {
    clearInstance(this);
    setPanelIndex.reset();
}

} // namespace com::hall::setPanel::control
