/*
 * Mirrors an in-memory list of unconfirmed purchases to one JSON file. Each public call except
 * reload first makes sure the list is loaded, and each change to it is followed by a save that
 * writes the list whole. Loading sorts what it parses into usable entries and leftovers, and puts
 * the leftovers elsewhere before the main file is rewritten. The flag loaded_ limits reading to
 * once per reload, while saved_ remembers whether the last write succeeded so that a retry can be
 * skipped.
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

std::optional<PendingPurchase> readEntry(const Json& e) {
    if (!e.is_object()) return std::nullopt;
    PendingPurchase p;
    p.key = memberText(e, "key");
    p.method = memberText(e, "method");
    auto d = e.find("datas");
    // The lookup is tested before d is dereferenced, so the order of these conditions matters. One
    // failed test refuses the whole entry, which load then puts with the unreadable ones.
    if (d == e.end() || !d->is_object() || p.key.empty() || !knownMethod(p.method)) return std::nullopt;
    p.datas = *d;
    // Both ids are read out of datas, so this test can only follow its assignment.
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

// The method and the rest of datas are left out of the comparison. Two players holding the same
// key stay separate entries.
bool PendingPurchase::sameAs(const PendingPurchase& other) const {
    return key == other.key && playerId() == other.playerId();
}

PendingPurchase PendingPurchase::of(const std::string& method, const Json& datas) {
    PendingPurchase p;
    p.method = method;
    p.datas = datas;
    // The first non-empty member wins: with an empty orderId and purchaseToken "T9" the key is
    // "T9". If all three are empty the key stays empty, which readEntry refuses.
    for (const char* k : {"orderId", "purchaseToken", "productId"}) {
        p.key = memberText(datas, k);
        if (!p.key.empty()) break;
    }
    return p;
}

// The reference is to the live vector, so put, remove and reload can invalidate iterators and
// elements taken from it. Copy the entries before changing the list in a loop over them.
const std::vector<PendingPurchase>& PendingPurchases::entries() {
    if (!loaded_) load();
    return entries_;
}

void PendingPurchases::reload() {
    loaded_ = false;
    saved_ = true;
    entries_.clear();
}

namespace {
// The suffix is appended to the full name, so the result stays in the same folder: "a.json" with
// "unopened" at 5000 ms becomes "a.json.unopened-5000".
std::string asideName(const platform::Files::Path& path, const char* why) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return path.string() + "." + why + "-" + std::to_string(ms);
}

// Moves whatever stands at `path` (a file, a folder, a FIFO, a link itself) aside, unchanged.
bool moveAside(const platform::Files::Path& path, const char* why) {
    std::error_code ec;
    std::filesystem::rename(path, asideName(path, why), ec);
    return !ec;
}
} // namespace

void PendingPurchases::load() {
    // Set before any early return, so a missing folder or a file that does not open is not tried
    // again until reload.
    loaded_ = true;
    saved_ = true;
    entries_.clear();
    const auto& storage = platform::Files::storageDir();
    if (storage.empty()) return;
    // Not storagePath: a link leading out of storage is moved aside like any file that does not
    // open, never followed.
    const platform::Files::Path path = storage / FILE_NAME;
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link counts as present and is handled
    // below.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return;
    const bool link = std::filesystem::is_symlink(path, ec);
    platform::Files::ReadFailure why = platform::Files::ReadFailure::None;
    auto text = link ? std::nullopt : platform::Files::readAll(path, kMaxFileBytes, &why);
    // An oversized file (over 1048576 bytes) skips this branch: it has no text, so whole becomes
    // false and it is moved aside as "unreadable" further down.
    if (!text && why != platform::Files::ReadFailure::TooLarge) {
        // Its bytes may be good receipts: kept whole where nothing overwrites them.
        const bool moved = moveAside(path, "unopened");
        platform::trace(std::string("shop: the pending purchases could not be opened (") +
                        (link ? "a link" : platform::Files::toString(why)) + "); " +
                        (moved ? "moved aside" : "left as it is"));
        return;
    }
    std::optional<Json> doc = text ? platform::jsonParse(*text) : std::nullopt;
    const bool whole =
        doc && doc->is_object() && doc->contains("purchases") && (*doc)["purchases"].is_array();
    Json unreadable = Json::array();
    if (whole) {
        for (const auto& e : (*doc)["purchases"]) {
            if (auto p = readEntry(e))
                entries_.push_back(std::move(*p));
            else
                unreadable.push_back(e);
        }
    }
    if (whole && unreadable.empty()) {
        platform::trace("shop: " + std::to_string(entries_.size()) + " pending purchases read");
        return;
    }
    // Kept for whoever looks into it, but never sent: we cannot tell what it would credit.
    bool kept = false;
    // Of five entries with two bad, the two go to the side file under the same "purchases" member
    // and the three good ones stay in entries_.
    if (whole) {
        Json remainder = Json::object();
        remainder["purchases"] = std::move(unreadable);
        auto aside = platform::Files::ownedStoragePath(asideName(FILE_NAME, "unreadable"));
        kept = aside && platform::Files::write(*aside, remainder.dump(), 0600);
    }
    if (!kept) kept = moveAside(path, "unreadable"); // the whole file, as it stands
    platform::trace("shop: the pending purchases were damaged: " + std::to_string(entries_.size()) +
                    " read, the rest " + (kept ? "set aside" : "left in place"));
    // Saving waits until the rest is kept elsewhere, since rewriting the file would destroy its
    // only copy.
    if (kept && !save()) platform::trace("shop: the pending purchases read are kept in memory");
}

bool PendingPurchases::put(PendingPurchase entry) {
    // Without this load, the save below would overwrite the stored entries with the new one alone.
    if (!loaded_) load();
    bool replaced = false;
    for (auto& e : entries_) {
        if (e.sameAs(entry)) {
            e = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced) entries_.push_back(std::move(entry));
    return save();
}

bool PendingPurchases::remove(const PendingPurchase& entry) {
    if (!loaded_) load();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->sameAs(entry)) {
            entries_.erase(it);
            // The result of the write does not change the answer: true means the entry was found.
            // Whether the file followed is told by saved().
            save();
            return true;
        }
    }
    return false;
}

bool PendingPurchases::retrySave() {
    if (!loaded_) load();
    return saved_ || save();
}

bool PendingPurchases::save() {
    // A path that cannot be had counts as a failed write, so saved_ turns false and the entries
    // wait in memory.
    auto path = platform::Files::ownedStoragePath(FILE_NAME);
    Json list = Json::array();
    for (const auto& e : entries_)
        list.push_back(Json{{"key", e.key}, {"method", e.method}, {"datas", e.datas}});
    Json doc = Json::object();
    doc["purchases"] = std::move(list);
    // Purchase records are the player's receipts: readable by the app alone.
    saved_ = path && platform::Files::write(*path, doc.dump(), 0600);
    if (!saved_)
        platform::trace("shop: the pending purchases could not be written (" +
                        std::to_string(entries_.size()) + " kept in memory)");
    return saved_;
}

} // namespace com::hall::shop
