// The purchase's verification and exchange replies. One or two store successes (verify or
// exchange records, with or without a purchase token) go through ShopPurchase as the store
// bridge hands them over; the input's pieces (split at NUL bytes) answer its requests in order,
// then a resend round of what is still pending takes the pieces left. Now and then the player
// logs in as someone else before the answers come, or the pending file cannot be written.
// Checked: no coins are lost or invented (the balance is the start balance or the `coins` of a
// passing credited answer to the player logged in, and the card shows the same); an entry leaves
// the pending store exactly when one of its requests had a passing answer; the file on disk holds
// what the store holds whenever it could be written; only credited answers consume the store item.

#include "FuzzNet.h"
#include "com/core/util/JsonValue.h"
#include "com/hall/shop/ShopPurchase.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"

#include <algorithm>
#include <map>
#include <set>

using com::core::Json;
using com::core::PlayerDataBase;
using com::hall::shop::PendingPurchase;
using com::hall::shop::PendingPurchases;
using com::hall::shop::ShopPurchase;
using namespace com::core::util;

namespace {
constexpr double kStart = 5000;

Json storeRecord(int i, bool withToken) {
    Json r = Json::object();
    r["billingType"] = "google";
    r["orderId"] = "GPA.0000-" + std::to_string(i);
    r["developerPayload"] = "Payload CONSUMABLE";
    r["productId"] = "coins_" + std::to_string(i);
    r["purchaseState"] = 0;
    r["purchaseTime"] = 1700000000000LL + i;
    if (withToken) r["purchaseToken"] = "token-" + std::to_string(i);
    return r;
}

// The entries in memory and in the file, by key, method and record.
std::vector<std::string> flat(const std::vector<PendingPurchase>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.key + "|" + e.method + "|" + platform::jsonStringify(e.datas));
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::storage();
    fuzz::Net::get().install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& net = fuzz::Net::get();
    net.clear();
    const auto file = fuzz::storage() / PendingPurchases::FILE_NAME;
    platform::Files::remove(file);
    auto purchase = ShopPurchase::getInstance();
    purchase->resetForTests();
    auto& p = PlayerDataBase::instance();
    p.resetForTests();
    p.playerId = "1001";
    p.haveMoney = kStart;

    auto rng = fuzz::Rng::of(data, size);
    const auto pieces = fuzz::parts(data, size, 4);
    bool writesFail = rng.next() % 6 == 0;
    bool unwritten = false;
    platform::Files::setWriteHook([&](const platform::Files::Path&, const platform::Files::Path&) {
        unwritten |= writesFail;
        return !writesFail;
    });

    // The requests take the pieces in the order they go: the purchases first, then the resends.
    for (const auto& piece : pieces)
        net.replies.push_back(piece);
    const int buys = 1 + int(rng.next() % 2);
    for (int i = 0; i < buys; ++i)
        purchase->storeSucceeded("1001", storeRecord(i, rng.next() % 3 != 0), rng.next() % 2 ? "1" : "2");
    fuzz::require(purchase->pending().entries().size() == std::size_t(buys), "kept before it is sent");
    const bool switched = rng.next() % 5 == 0;
    if (switched) p.playerId = "2002";
    fuzz::Net::deliver();
    purchase->resendPending();
    fuzz::Net::deliver();
    fuzz::require(purchase->requestsUnderWay() == 0 && !purchase->resending(), "every request ended");

    // What each request was answered with.
    std::set<std::string> answeredKeys;
    std::set<double> amounts = {kStart};
    std::size_t credits = 0, consumes = 0;
    for (std::size_t i = 0; i < net.methods.size(); ++i) {
        fuzz::require(net.methods[i] == "purchaseSuccessVerify" ||
                          net.methods[i] == "purchaseSuccessExchange",
                      "only purchase requests");
        if (i >= pieces.size()) continue; // no answer: a failed connection
        const auto sent = platform::jsonParse(net.datas[i]);
        fuzz::require(sent && sent->is_object(), "the request record is JSON");
        const auto entry = PendingPurchase::of(net.methods[i], *sent);
        const auto reply = platform::jsonParse(pieces[i]);
        if (!reply || !reply->is_object() || !replyPasses(*reply)) continue;
        answeredKeys.insert(entry.key);
        const Json d = reply->contains("data") ? (*reply)["data"] : Json();
        if (memberText(d, "verificationResult") != "1") continue;
        if (!entry.purchaseToken().empty()) ++consumes;
        if (switched || entry.playerId() != p.playerId) continue;
        if (auto coins = memberAmount(d, "coins")) {
            amounts.insert(double(*coins));
            ++credits;
        }
    }
    fuzz::require(amounts.count(p.haveMoney) == 1, "the balance is one the server sent");
    fuzz::require(net.lobby->coins.size() == credits, "the card follows every credit");
    if (!net.lobby->coins.empty())
        fuzz::require(net.lobby->coins.back() == std::to_string(std::int64_t(p.haveMoney)),
                      "the card shows it");
    if (credits == 0) fuzz::require(p.haveMoney == kStart, "no credit, no change");
    fuzz::require(net.launcher->consumed.size() == consumes, "consumed only once credited");

    std::set<std::string> left;
    for (const auto& e : purchase->pending().entries())
        left.insert(e.key);
    for (int i = 0; i < buys; ++i) {
        const std::string key = "GPA.0000-" + std::to_string(i);
        fuzz::require(left.count(key) == (answeredKeys.count(key) ? 0u : 1u), "pending until answered");
    }
    if (!unwritten) {
        // A later run reads the same entries back.
        PendingPurchases again;
        fuzz::require(flat(again.entries()) == flat(purchase->pending().entries()),
                      "the file holds the store");
    }
    platform::Files::setWriteHook({});
    return 0;
}
