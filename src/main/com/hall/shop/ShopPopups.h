#pragma once

namespace com::hall::shop {

// Registers the shop ("shop", with its tab), the rankings ("rank"), the coin history ("record")
// and the get-free popup ("getFree") with the lobby's popup registry, and the lobby-entry hook
// that resends the purchases the server has not confirmed yet.
void registerPopups();

} // namespace com::hall::shop
