// The table of the lobby's popups: a new popup is a class on the kit (com/hall/popup) and one
// line here.

#include "com/hall/HallPopups.h"

#include "com/hall/activity/ActivityPanle.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/friend/FriendPanle.h"
#include "com/hall/friend/SeachFriendPanle.h"
#include "com/hall/getFree/TopGetFreePanel.h"
#include "com/hall/info/ChangeHeadPanle.h"
#include "com/hall/info/PlayerDetails.h"
#include "com/hall/rank/RankPanel.h"
#include "com/hall/record/RecordPanel.h"
#include "com/hall/setPanel/view/NewGuidePanel.h"
#include "com/hall/setPanel/view/SetPanel.h"
#include "com/hall/shop/ShopPanel.h"
#include "com/hall/shop/ShopPurchase.h"
#include "com/hall/sigin/SignPanle.h"

namespace com::hall {

using control::HallHooks;
using control::PopupArgs;

namespace {
using Made = std::shared_ptr<platform::DisplayObject>;
}

// Fills the registry in HallHooks with one factory per popup key and adds one named lobby-entry
// hook. No popup is made here: a factory runs when HallHooks::makePopup is called with its key,
// and what it returns goes back to the opener. Registering a key or a hook name again replaces the
// earlier entry, so a second call would leave the same table. Each factory names Made as its
// return type, which turns the pointer to the popup's own class into the display-object pointer
// that PopupFactory returns.
void registerPopups() {
    HallHooks::registerPopup("sign", [](const PopupArgs&) -> Made { return sigin::SignPanle::create(); });
    HallHooks::registerPopup("playerDetails",
                             [](const PopupArgs&) -> Made { return info::PlayerDetails::create(); });
    HallHooks::registerPopup("changeHead",
                             [](const PopupArgs&) -> Made { return info::ChangeHeadPanle::create(); });
    HallHooks::registerPopup("activity",
                             [](const PopupArgs&) -> Made { return activity::ActivityPanle::create(); });
    HallHooks::registerPopup("friend",
                             [](const PopupArgs&) -> Made { return friend_::FriendPanle::create(); });
    HallHooks::registerPopup("searchFriend",
                             [](const PopupArgs&) -> Made { return friend_::SeachFriendPanle::create(); });
    // The shop and the settings are the two popups here that read their arguments. An opener that
    // passes none gets the defaults of PopupArgs, so the shop is created with tab 1.
    HallHooks::registerPopup("shop",
                             [](const PopupArgs& a) -> Made { return shop::ShopPanel::create(a.tab); });
    HallHooks::registerPopup("rank", [](const PopupArgs&) -> Made { return rank::RankPanel::create(); });
    HallHooks::registerPopup("record",
                             [](const PopupArgs&) -> Made { return record::RecordPanel::create(); });
    HallHooks::registerPopup("getFree",
                             [](const PopupArgs&) -> Made { return getFree::TopGetFreePanel::create(); });
    HallHooks::registerPopup(
        "set", [](const PopupArgs& a) -> Made { return setPanel::view::SetPanel::create(a.menu); });
    HallHooks::registerPopup(
        "newGuide", [](const PopupArgs&) -> Made { return setPanel::view::NewGuidePanel::create(); });

    // getInstance is called inside the hook, so registration does not touch the purchase object;
    // it is asked for when the entry hooks run.
    HallHooks::addLobbyEntryHook("shop.pendingPurchases",
                                 [] { shop::ShopPurchase::getInstance()->lobbyEntered(); });
}

} // namespace com::hall
