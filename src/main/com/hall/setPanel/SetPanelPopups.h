#pragma once

namespace com::hall::setPanel {

// Registers the settings popup ("set", with the opener's tab key) and the new-player guide
// ("newGuide") with the lobby's popup registry.
void registerPopups();

} // namespace com::hall::setPanel
