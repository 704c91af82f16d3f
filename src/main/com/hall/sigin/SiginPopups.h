#pragma once

namespace com::hall::sigin {

// Registers the sign-in, player-info, avatar-chooser, notices, friends and friend-search popups
// with the lobby's popup registry ("sign", "playerDetails", "changeHead", "activity", "friend",
// "searchFriend").
void registerPopups();

} // namespace com::hall::sigin
