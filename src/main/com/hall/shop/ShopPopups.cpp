/*
 * Hands the lobby's registry one factory per popup key, so a panel is created when its factory is
 * called, not at registration.
 */
#include "com/hall/shop/ShopPopups.h"

#include "com/hall/control/HallHooks.h"
#include "com/hall/getFree/TopGetFreePanel.h"
#include "com/hall/rank/RankPanel.h"
#include "com/hall/record/RecordPanel.h"
#include "com/hall/shop/ShopPanel.h"
#include "com/hall/shop/ShopPurchase.h"

namespace com::hall::shop {

using com::hall::control::HallHooks;
using com::hall::control::PopupArgs;

void registerPopups() {
    // The tab argument chooses where the shop opens; the other factories ignore their arguments.
    HallHooks::registerPopup("shop", [](const PopupArgs& a) { return ShopPanel::create(a.tab); });
    HallHooks::registerPopup("rank", [](const PopupArgs&) { return com::hall::rank::RankPanel::create(); });
    HallHooks::registerPopup("record",
                             [](const PopupArgs&) { return com::hall::record::RecordPanel::create(); });
    HallHooks::registerPopup("getFree",
                             [](const PopupArgs&) { return com::hall::getFree::TopGetFreePanel::create(); });
    // getInstance() is called inside the hook, so registering does not itself create the purchase
    // object.
    HallHooks::addLobbyEntryHook("shop.pendingPurchases",
                                 [] { ShopPurchase::getInstance()->lobbyEntered(); });
}

} // namespace com::hall::shop
