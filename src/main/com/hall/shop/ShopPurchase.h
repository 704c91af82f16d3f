#pragma once

#include "com/hall/service/HallServices.h"
#include "com/hall/shop/PendingPurchases.h"
#include "platform/net/NextFrame.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::hall::shop {

// One verification or exchange request with a result slot of its own, so that no other shop
// request replaces its callback. `ended` runs on the frame after the request is over, however it
// ended (credited, refused, failed). A silent request shows nothing: no busy overlay, alert or
// toast.
class PurchaseRequest : public com::hall::service::HttpShopData {
public:
    bool silent = false;
    std::function<void()> ended;

    void busySceneVisible(bool visible) override;
    void alertSceneVisible(const std::string& text) override;
    void showFlutterPanel(const std::string& text) override;

private:
    platform::NextFrame endLater_;
};

// The coin purchase from the store's answer to the credited balance, for the whole run: it
// outlives the shop popup that started it, and works at a table as in the lobby.
//
// Every charged purchase is written to the pending store before it is sent and taken out only
// when its own request is answered with status 0, so a time-out, a refusal or quitting never
// loses it; pending entries are resent at the next shop opening and at each lobby entry. The
// store's item is consumed only after the server has credited it, so at each lobby entry the
// store's owned, unconsumed items are verified too: a receipt the storage could not keep (full,
// read-only, damaged) comes back from the store's own record. A pending file that cannot be
// written is tried again before each resend round and at the next purchase, and the player is
// told once that the purchase is kept only until the game closes.
class ShopPurchase : public std::enable_shared_from_this<ShopPurchase> {
public:
    // Three lines of the alert.
    static constexpr const char* NOT_KEPT_TEXT =
        "The storage is full or read-only: your purchase is kept only until the game closes.";

    static std::shared_ptr<ShopPurchase> getInstance();

    // Buys one unit of the product through the launcher's store and has the game server
    // credit it to the player logged in now.
    void buy(const std::string& productId);
    // The store's answers to a purchase by `buyer` (what buy() passes to the launcher).
    void storeSucceeded(const std::string& buyer, const Json& record, const std::string& kind);
    void storeFailed(const std::string& text, const std::string& kind);

    // Sends the pending entries again, oldest first, one at a time and silently. Does nothing
    // while a round is under way.
    void resendPending();
    bool resending() const { return resending_; }
    // At each lobby entry: resends what is pending and asks the store for its owned items not
    // consumed yet; each that is not pending already is kept and verified for the player logged in.
    void lobbyEntered();

    PendingPurchases& pending() { return pending_; }
    std::size_t requestsUnderWay() const { return requests_.size(); }
    // Forgets requests, rounds and what was read of the pending file (tests).
    void resetForTests();

private:
    void send(const PendingPurchase& entry, bool silent, std::function<void()> then);
    void answered(const PendingPurchase& entry, const Json& reply);
    void nextResend();
    bool underWay(const PendingPurchase& entry) const;
    void ownedAnswered(const std::string& buyer, const Json& records);
    void tellIfNotKept();

    PendingPurchases pending_;
    std::map<std::uint64_t, std::shared_ptr<PurchaseRequest>> requests_;
    std::map<std::uint64_t, PendingPurchase> sending_;
    std::uint64_t nextId_ = 0;
    std::vector<PendingPurchase> round_;
    bool resending_ = false;
    bool again_ = false; // entries came while a round was under way
    bool told_ = false;  // the player knows the purchases are kept only until the game closes
};

} // namespace com::hall::shop
