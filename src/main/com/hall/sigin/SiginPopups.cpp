/*
 * Binds six popup names to the create() functions of their classes, so the lobby can open each by
 * name through HallHooks.
 */
#include "com/hall/sigin/SiginPopups.h"

#include "com/hall/activity/ActivityPanle.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/friend/SeachFriendPanle.h"
#include "com/hall/info/ChangeHeadPanle.h"
#include "com/hall/info/PlayerDetails.h"
#include "com/hall/sigin/SignPanle.h"

namespace com::hall::sigin {

using com::hall::control::HallHooks;
using com::hall::control::PopupArgs;

void registerPopups() {
    // PopupArgs are ignored by all six factories here, so a tab passed along has no effect.
    HallHooks::registerPopup("sign", [](const PopupArgs&) { return SignPanle::create(); });
    HallHooks::registerPopup("playerDetails", [](const PopupArgs&) { return info::PlayerDetails::create(); });
    HallHooks::registerPopup("changeHead", [](const PopupArgs&) { return info::ChangeHeadPanle::create(); });
    HallHooks::registerPopup("activity", [](const PopupArgs&) { return activity::ActivityPanle::create(); });
    // The namespace is friend_ because friend is a C++ keyword; the registered name has no such
    // limit and stays "friend".
    HallHooks::registerPopup("friend", [](const PopupArgs&) { return friend_::FriendPanle::create(); });
    HallHooks::registerPopup("searchFriend",
                             [](const PopupArgs&) { return friend_::SeachFriendPanle::create(); });
}

} // namespace com::hall::sigin
