/*
 * Takes a store purchase through to the server's credit. buy() leads to storeSucceeded(), which
 * puts an entry in pending_ and hands it to send(); the reply reaches answered(), which settles
 * the balance and removes the entry. A frame later the request's `ended` frees its slot in
 * requests_ and sending_, two maps that share one id. Resending uses the same send(), with
 * nextResend() as the continuation that walks round_ one entry at a time. Callbacks hold the
 * object weakly, and sending_ is what prevents the same entry from going out twice at once.
 */
#include "com/hall/shop/ShopPurchase.h"

#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/JsonValue.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/util/HttpEnum.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"

#include <algorithm>
#include <utility>

namespace com::hall::shop {

using com::core::ModuleControl;
using com::core::PlayerDataBase;
using com::core::util::memberAmount;
using com::core::util::memberText;
using com::hall::control::HallHooks;
using com::hall::service::HttpShopData;
using com::hall::util::HttpEnum;

// Hiding the overlay doubles as the end signal, for silent requests too. `ended` waits a frame
// because it erases this request from its owner's map: run here, it could destroy the object while
// it is still executing, and a resend round would move on before answered() had removed the entry.
// The pending() test keeps a second hide from starting the wait again.
void PurchaseRequest::busySceneVisible(bool visible) {
    if (!silent) HttpShopData::busySceneVisible(visible);
    // Every end of a request hides the busy overlay; the reply's callback runs right after.
    if (!visible && requestsUnderWay() == 0 && ended && !endLater_.pending()) endLater_.start(ended);
}

void PurchaseRequest::alertSceneVisible(const std::string& text) {
    if (!silent) HttpShopData::alertSceneVisible(text);
}

void PurchaseRequest::showFlutterPanel(const std::string& text) {
    if (!silent) HttpShopData::showFlutterPanel(text);
}

std::shared_ptr<ShopPurchase> ShopPurchase::getInstance() {
    // Held by a shared_ptr because shared_from_this() needs one, and kept until the program exits.
    static const auto instance = std::make_shared<ShopPurchase>();
    return instance;
}

void ShopPurchase::buy(const std::string& productId) {
    // Taken now, not when the store answers: another account may have logged in by then, and the
    // purchase belongs to the one that started it.
    const std::string buyer = PlayerDataBase::instance().playerId;
    auto self = shared_from_this();
    ModuleControl::getInstance().inAppPurchase(
        productId,
        platform::weakCall(self, [buyer](ShopPurchase& s, const Json& record,
                                         const std::string& kind) { s.storeSucceeded(buyer, record, kind); }),
        platform::weakCall(self, [](ShopPurchase& s, const std::string& text, const std::string& kind) {
            s.storeFailed(text, kind);
        }));
}

// Kind "1" is sent for verification and "2" for exchange. With another kind, or a record that is
// not an object, nothing is kept or sent.
void ShopPurchase::storeSucceeded(const std::string& buyer, const Json& record, const std::string& kind) {
    if (!record.is_object()) return;
    std::string method;
    Json datas;
    if (kind == "1") {
        method = HttpEnum::MESSAGE_PURCHASESUCCESS_VERIFY;
        datas = HttpShopData::verifyDatas(record, buyer);
    } else if (kind == "2") {
        method = HttpEnum::MESSAGE_PURCHASESUCCESS_EXCHANGE;
        datas = HttpShopData::exchangeDatas(record, buyer);
    } else {
        return;
    }
    // Kept before it is sent: the player has paid, whatever happens to the request.
    auto entry = PendingPurchase::of(method, datas);
    pending_.put(entry);
    platform::trace("shop: " + method + " kept, " + std::to_string(pending_.entries().size()) + " pending");
    // A repeated store answer for an entry already being sent starts no second request; the
    // running one's reply settles it.
    if (!underWay(entry))
        send(entry, false,
             platform::weakCall(shared_from_this(), [](ShopPurchase& s) { s.tellIfNotKept(); }));
}

// Once the purchase's own request is over and it is still pending in memory only.
void ShopPurchase::tellIfNotKept() {
    // When the reply has already emptied the pending list there is nothing left to lose, so no
    // warning is shown.
    if (told_ || pending_.saved() || pending_.entries().empty()) return;
    told_ = true;
    platform::trace("shop: the player is told the purchases are kept only until the game closes");
    HallHooks::lobby()->showAlertScene(NOT_KEPT_TEXT, 1);
}

void ShopPurchase::storeFailed(const std::string& text, const std::string&) {
    if (!text.empty()) HallHooks::lobby()->showFlutterPanel(text);
}

bool ShopPurchase::underWay(const PendingPurchase& entry) const {
    return std::any_of(sending_.begin(), sending_.end(),
                       [&](const auto& s) { return s.second.sameAs(entry); });
}

// Starts one request for the entry and calls `then`, which may be empty, once it has ended in any
// way.
void ShopPurchase::send(const PendingPurchase& entry, bool silent, std::function<void()> then) {
    auto self = shared_from_this();
    const std::uint64_t id = ++nextId_;
    auto request = std::make_shared<PurchaseRequest>();
    request->silent = silent;
    request->ended = platform::weakCall(self, [id, then = std::move(then)](ShopPurchase& s) {
        s.requests_.erase(id);
        s.sending_.erase(id);
        // Runs after both erasures, so nextResend() no longer finds this entry under way.
        if (then) then();
    });
    // Both maps are filled before startLoad(), so underWay() knows the entry from the moment its
    // request starts.
    requests_[id] = request;
    sending_[id] = entry;
    request->callback =
        platform::weakCall(self, [entry](ShopPurchase& s, const Json& reply) { s.answered(entry, reply); });
    // The stored record as it stands, so a resend is the very request the server may have seen.
    request->startLoad(entry.datas, entry.method);
}

// Applies the server's verdict: verificationResult "1" means credited. The balance and the toast
// depend on the buyer still being logged in; removing the entry and consuming the item do not.
void ShopPurchase::answered(const PendingPurchase& entry, const Json& reply) {
    const Json data = reply.is_object() && reply.contains("data") ? reply["data"] : Json();
    const bool credited = memberText(data, "verificationResult") == "1";
    // A reply for another account than the one logged in now changes nothing on this screen.
    const bool buyerHere = entry.playerId() == PlayerDataBase::instance().playerId;
    if (credited && buyerHere) {
        if (auto coins = memberAmount(data, "coins")) {
            // The reply carries the whole balance, not an increase: coins 5000 makes it 5000,
            // whatever it was before.
            PlayerDataBase::instance().haveMoney = double(*coins);
            HallHooks::lobby()->updateCoins(std::to_string(*coins));
        }
    }
    if (buyerHere) {
        const std::string message = memberText(data, "message");
        if (!message.empty()) HallHooks::lobby()->showFlutterPanel(message);
    }
    // Credited or not, an answered entry is finished. It goes before `ended` runs, so the next
    // step of a round no longer sees it.
    pending_.remove(entry);
    platform::trace("shop: " + entry.method + " answered (" + (credited ? "credited" : "not credited") +
                    "), " + std::to_string(pending_.entries().size()) + " pending");
    const std::string token = entry.purchaseToken();
    // An entry without a token gives the store nothing to consume.
    if (credited && !token.empty()) {
        ModuleControl::getInstance().inAppConsume(entry.productId(), token, [](bool consumed) {
            platform::trace(consumed ? "shop: store item consumed" : "shop: store item not consumed");
        });
    }
}

void ShopPurchase::resendPending() {
    // A call during a round is only noted; nextResend() starts another round when this one is
    // over.
    if (resending_) {
        again_ = true;
        return;
    }
    if (!pending_.retrySave()) tellIfNotKept();
    // The round is a snapshot without what is already being sent: with A, B and C pending and B
    // under way, it holds A and C.
    round_.clear();
    for (const auto& e : pending_.entries())
        if (!underWay(e)) round_.push_back(e);
    if (round_.empty()) return;
    platform::trace("shop: resending " + std::to_string(round_.size()) + " pending purchases");
    // Set before nextResend(), which clears it at once if it finds nothing to send.
    resending_ = true;
    nextResend();
}

// Sends the next entry of the round and returns; that request's end calls this again, so one
// resend follows another until round_ is empty.
void ShopPurchase::nextResend() {
    while (!round_.empty()) {
        PendingPurchase entry = round_.front();
        round_.erase(round_.begin());
        const auto& now = pending_.entries();
        // Since the snapshot was taken the entry may have been answered or sent by another
        // request, so it is checked again.
        bool stillPending =
            std::any_of(now.begin(), now.end(), [&](const auto& e) { return e.sameAs(entry); });
        if (!stillPending || underWay(entry)) continue;
        send(entry, true, platform::weakCall(shared_from_this(), [](ShopPurchase& s) { s.nextResend(); }));
        return;
    }
    resending_ = false;
    // The flag is cleared before the new round starts. Left set, it would make each round start
    // another for as long as an entry stays pending.
    if (std::exchange(again_, false)) resendPending();
}

void ShopPurchase::lobbyEntered() {
    resendPending();
    const std::string buyer = PlayerDataBase::instance().playerId;
    // With nobody logged in there is no account to credit the owned items to, so the store is not
    // asked.
    if (buyer.empty()) return;
    ModuleControl::getInstance().inAppOwned(
        platform::weakCall(shared_from_this(), [buyer](ShopPurchase& s, const Json& records) {
            s.ownedAnswered(buyer, records);
        }));
}

// Turns the store's owned items into pending entries. The answer is dropped if the account has
// changed since the question, as the items would be credited to the wrong player.
void ShopPurchase::ownedAnswered(const std::string& buyer, const Json& records) {
    if (!records.is_array() || buyer != PlayerDataBase::instance().playerId) return;
    std::size_t added = 0;
    for (const auto& record : records) {
        if (!record.is_object() || memberText(record, "purchaseToken").empty()) continue;
        auto entry = PendingPurchase::of(HttpEnum::MESSAGE_PURCHASESUCCESS_VERIFY,
                                         HttpShopData::verifyDatas(record, buyer));
        const auto& now = pending_.entries();
        // sending_ is searched as well because an entry just answered has left pending_ but stays
        // there until its `ended` runs. The list is read afresh for each record, so a record
        // repeated in the answer is found the second time.
        const bool known =
            std::any_of(now.begin(), now.end(), [&](const auto& e) { return e.key == entry.key; }) ||
            std::any_of(sending_.begin(), sending_.end(),
                        [&](const auto& e) { return e.second.key == entry.key; });
        if (known || entry.key.empty()) continue;
        pending_.put(std::move(entry));
        ++added;
    }
    if (added == 0) return;
    platform::trace("shop: " + std::to_string(added) + " store items owned and not credited yet");
    // If the round begun by lobbyEntered() is still running, this sets again_ and the new entries
    // go out in the round after it.
    resendPending();
}

// nextId_ keeps counting, so the late end of a forgotten request cannot erase a newer one's slot.
void ShopPurchase::resetForTests() {
    requests_.clear();
    sending_.clear();
    round_.clear();
    resending_ = false;
    again_ = false;
    told_ = false;
    pending_.reload();
}

} // namespace com::hall::shop
