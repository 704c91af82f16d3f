/*
 * Keeps the list of unconfirmed purchases in memory and mirrors it to a JSON file. The first call
 * of entries(), put() or remove() loads the file, and put() and remove() then write the whole list
 * back through save(). Loading is all or nothing: a single entry that fails the checks in
 * readEntry() rejects the file. A failed write leaves the list in memory as it is.
 */
#include "com/hall/shop/PendingPurchases.h"

#include "com/core/util/JsonValue.h"
#include "com/hall/util/HttpEnum.h"
#include "platform/app/Trace.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"

#include <chrono>
#include <filesystem>

namespace com::hall::shop {

using com::core::util::memberText;
using com::hall::util::HttpEnum;

namespace {
// A pending list is a handful of entries; anything this large is not ours.
constexpr std::size_t kMaxFileBytes = 1u << 20;

bool knownMethod(const std::string& m) {
    return m == HttpEnum::MESSAGE_PURCHASESUCCESS_VERIFY || m == HttpEnum::MESSAGE_PURCHASESUCCESS_EXCHANGE;
}

// Accepts an entry only with a non-empty key, a known method and a datas object that names both
// player and product; otherwise it gives nullopt, which makes load() reject the whole file.
std::optional<PendingPurchase> readEntry(const Json& e) {
    if (!e.is_object()) return std::nullopt;
    PendingPurchase p;
    p.key = memberText(e, "key");
    p.method = memberText(e, "method");
    auto d = e.find("datas");
    if (d == e.end() || !d->is_object() || p.key.empty() || !knownMethod(p.method)) return std::nullopt;
    p.datas = *d;
    if (p.playerId().empty() || p.productId().empty()) return std::nullopt;
    return p;
}
} // namespace

std::string PendingPurchase::playerId() const {
    return memberText(datas, "playerId");
}

std::string PendingPurchase::productId() const {
    return memberText(datas, "productId");
}

std::string PendingPurchase::purchaseToken() const {
    return memberText(datas, "purchaseToken");
}

// The method is not compared, so an entry for the same key and player replaces the earlier one
// even when its method differs.
bool PendingPurchase::sameAs(const PendingPurchase& other) const {
    return key == other.key && playerId() == other.playerId();
}

// The first non-empty field wins: with an empty orderId and a purchaseToken "t1" the key is "t1",
// whatever the productId. At least one of the three has to be present, since readEntry() refuses
// an empty key.
PendingPurchase PendingPurchase::of(const std::string& method, const Json& datas) {
    PendingPurchase p;
    p.method = method;
    p.datas = datas;
    for (const char* k : {"orderId", "purchaseToken", "productId"}) {
        p.key = memberText(datas, k);
        if (!p.key.empty()) break;
    }
    return p;
}

// The reference shows the live list, so put(), remove() and reload() change what the caller sees
// and can invalidate iterators into it.
const std::vector<PendingPurchase>& PendingPurchases::entries() {
    if (!loaded_) load();
    return entries_;
}

void PendingPurchases::reload() {
    loaded_ = false;
    entries_.clear();
}

void PendingPurchases::load() {
    // Set before anything can return, so a missing or rejected file also counts as read and is not
    // tried again until reload().
    loaded_ = true;
    entries_.clear();
    auto path = platform::Files::storagePath(FILE_NAME);
    if (!path || !platform::Files::exists(*path)) return;
    auto text = platform::Files::readAll(*path, kMaxFileBytes);
    std::optional<Json> doc = text ? platform::jsonParse(*text) : std::nullopt;
    // The order matters: each test relies on the one before it, and "purchases" is looked up only
    // once it is known to exist.
    bool readable = doc && doc->is_object() && doc->contains("purchases") && (*doc)["purchases"].is_array();
    std::vector<PendingPurchase> read;
    if (readable) {
        for (const auto& e : (*doc)["purchases"]) {
            auto p = readEntry(e);
            // With three good entries and a bad fourth, none of the four is kept.
            if (!p) {
                readable = false;
                break;
            }
            read.push_back(std::move(*p));
        }
    }
    if (!readable) {
        // Kept for whoever looks into it, but never sent: we cannot tell what it would credit.
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
        // The error_code form reports a failed rename without throwing. In that case the file is
        // deleted instead, so the next load does not meet it again.
        std::error_code ec;
        std::filesystem::rename(*path, path->string() + ".unreadable-" + std::to_string(ms), ec);
        if (ec) platform::Files::remove(*path);
        platform::trace("shop: the pending purchases could not be read; the file was moved aside");
        return;
    }
    entries_ = std::move(read);
    platform::trace("shop: " + std::to_string(entries_.size()) + " pending purchases read");
}

bool PendingPurchases::put(PendingPurchase entry) {
    if (!loaded_) load();
    bool replaced = false;
    for (auto& e : entries_) {
        if (e.sameAs(entry)) {
            // Replaced in place, so the entry keeps its position in the oldest-first order.
            e = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced) entries_.push_back(std::move(entry));
    return save();
}

// The result says whether an entry was found, not whether the file was written; save() traces a
// failed write.
bool PendingPurchases::remove(const PendingPurchase& entry) {
    if (!loaded_) load();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->sameAs(entry)) {
            entries_.erase(it);
            save();
            return true;
        }
    }
    return false;
}

bool PendingPurchases::save() const {
    auto path = platform::Files::storagePath(FILE_NAME);
    Json list = Json::array();
    for (const auto& e : entries_)
        list.push_back(Json{{"key", e.key}, {"method", e.method}, {"datas", e.datas}});
    Json doc = Json::object();
    doc["purchases"] = std::move(list);
    // Purchase records are the player's receipts: readable by the app alone.
    bool ok = path && platform::Files::write(*path, doc.dump(), 0600);
    if (!ok)
        platform::trace("shop: the pending purchases could not be written (" +
                        std::to_string(entries_.size()) + " kept in memory)");
    return ok;
}

} // namespace com::hall::shop
