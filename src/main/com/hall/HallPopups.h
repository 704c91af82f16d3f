#pragma once

namespace com::hall {

// Registers every lobby popup with the popup registry (HallHooks), one line a key, and the
// lobby-entry hook that resends the purchases the server has not confirmed yet. The module
// entry calls it once.
void registerPopups();

} // namespace com::hall
