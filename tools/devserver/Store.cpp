/*
 * Keeps players and store orders in memory and mirrors them to a JSON state file. Changes run
 * inside write(), which holds the mutex and calls saveLocked() before releasing it; read() takes
 * the same mutex without saving. The mutex is not recursive, so code inside either must use the
 * helpers that take the data or only the clock, and never find(), player() or another write().
 * Coin changes made here go through credit(), which keeps balance and history in step. load() runs
 * from the constructor, before other threads can know the object, and needs no lock.
 */
#include "devserver/Store.h"

#include "platform/text/Utf8.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace devserver {

using nlohmann::json;

namespace {

// Counted in code points, not bytes. The message in nicknameProblem() spells the number out and
// has to change with it.
constexpr size_t kNicknameMax = 14;

// localtime_r fills the caller's own struct; plain localtime shares one result between threads.
std::tm localTm(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

json historyToJson(const HistoryEntry& h) {
    return {{"id", h.id},       {"type", h.type}, {"change", h.change}, {"before", h.before},
            {"after", h.after}, {"time", h.time}, {"item", h.item}};
}

// A missing key gets the default given here, so files without a newer field still load. A key of
// the wrong type throws, which load() reports as an error with the file's name.
HistoryEntry historyFromJson(const json& j) {
    HistoryEntry h;
    h.id = j.value("id", int64_t{0});
    h.type = j.value("type", 0);
    h.change = j.value("change", int64_t{0});
    h.before = j.value("before", int64_t{0});
    h.after = j.value("after", int64_t{0});
    h.time = j.value("time", std::string{});
    h.item = j.value("item", std::string{});
    return h;
}

// A field added to Player has to be added here and in playerFromJson(), or it is lost at the next
// start.
json playerToJson(const Player& p) {
    json history = json::array();
    for (const auto& h : p.history)
        history.push_back(historyToJson(h));
    return {{"id", p.id},
            {"name", p.name},
            {"head", p.head},
            {"deviceId", p.deviceId},
            {"facebookId", p.facebookId},
            {"os", p.os},
            {"coins", p.coins},
            {"diamond", p.diamond},
            {"isNew", p.isNew},
            {"allWin", p.allWin},
            {"allLoss", p.allLoss},
            {"bigHand", p.bigHand},
            {"signDay", p.signDay},
            {"signDate", p.signDate},
            {"nextFreeAt", p.nextFreeAt},
            {"freeIndex", p.freeIndex},
            {"recharged", p.recharged},
            {"profit", p.profit},
            {"history", history}};
}

Player playerFromJson(const json& j) {
    Player p;
    p.id = j.value("id", std::string{});
    p.name = j.value("name", std::string{});
    p.head = j.value("head", std::string{"0"});
    p.deviceId = j.value("deviceId", std::string{});
    p.facebookId = j.value("facebookId", std::string{});
    p.os = j.value("os", std::string{});
    p.coins = j.value("coins", int64_t{0});
    p.diamond = j.value("diamond", int64_t{0});
    // A missing flag reads as false although a fresh Player starts with true, so an entry without
    // it is not taken for a new player.
    p.isNew = j.value("isNew", false);
    p.allWin = j.value("allWin", int64_t{0});
    p.allLoss = j.value("allLoss", int64_t{0});
    p.bigHand = j.value("bigHand", std::string{});
    p.signDay = j.value("signDay", 0);
    p.signDate = j.value("signDate", int64_t{-1});
    p.nextFreeAt = j.value("nextFreeAt", int64_t{0});
    p.freeIndex = j.value("freeIndex", 0);
    p.recharged = j.value("recharged", int64_t{0});
    p.profit = j.value("profit", int64_t{0});
    if (auto it = j.find("history"); it != j.end() && it->is_array())
        for (const auto& h : *it)
            p.history.push_back(historyFromJson(h));
    return p;
}

} // namespace

// A length of 0 from sequenceLength() is taken as invalid text. Returning at once also matters for
// the loop, which would otherwise never move on.
size_t utf8Length(std::string_view s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        const size_t n = platform::utf8::sequenceLength(s, i);
        if (n == 0) return std::string_view::npos;
        i += n;
    }
    return count;
}

// Validity comes first, since the length means nothing for broken text. Blanks count towards the
// length, but a name of blanks only is refused as empty.
std::string nicknameProblem(std::string_view name) {
    size_t len = utf8Length(name);
    if (len == std::string_view::npos) return "Nickname is not valid text";
    if (len == 0 || name.find_first_not_of(' ') == std::string_view::npos) return "Nickname cannot be empty";
    if (len > kNicknameMax) return "Nickname can have at most 14 characters";
    // Looking at single bytes is enough: in UTF-8 the bytes of a multi-byte character are all 0x80
    // or above and cannot match these.
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "Nickname cannot hold control characters";
        if (c == '@' || c == '&' || c == '#' || c == ';' || c == ',')
            return "Nickname cannot hold @ & # ; or ,";
    }
    return {};
}

// "Tom&Jerry" becomes "Tom Jerry". The cut comes before the trim, so blanks at the front use up
// some of the 14 places and the result can be shorter. It can also be empty, for instance for
// "@@"; createPlayer() gives a guest name for that.
std::string cleanNickname(std::string_view name) {
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < name.size() && count < kNicknameMax;) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        const size_t n = platform::utf8::sequenceLength(name, i);
        if (n == 0) {
            ++i; // a stray byte is dropped
            continue;
        }
        // Replaced characters count as places, unlike the dropped bytes above.
        if (n == 1 && (c < 0x20 || c == 0x7f || c == '@' || c == '&' || c == '#' || c == ';' || c == ','))
            out.push_back(' ');
        else
            out.append(name.substr(i, n));
        i += n;
        ++count;
    }
    size_t b = out.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    size_t e = out.find_last_not_of(' ');
    return out.substr(b, e - b + 1);
}

// An empty clock means system time, and an empty path means that nothing is loaded or saved. A
// path to a file that does not exist yet starts with empty data.
Store::Store(StoreConfig config, Clock clock, std::filesystem::path stateFile)
    : config_(std::move(config)), clock_(std::move(clock)), stateFile_(std::move(stateFile)) {
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
    if (!stateFile_.empty() && std::filesystem::exists(stateFile_)) load();
}

std::chrono::system_clock::time_point Store::now() const {
    // Takes no lock, so it can be used inside write(). A supplied clock is therefore called with
    // the mutex held at times and must not call back into read() or write().
    return clock_();
}

int64_t Store::nowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
}

// Days since 1970 by the local calendar, so that the sign-in day turns at local midnight. At
// UTC+2, second 79200 (22:00 UTC) becomes 86400 and falls on day 1.
int64_t Store::localDay() const {
    int64_t s = nowSeconds();
    std::tm tm = localTm(s);
    int64_t local = s + tm.tm_gmtoff;
    // Division truncates towards zero, so negative times are shifted to round down: -1 gives day
    // -1, not 0.
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

std::string Store::timeText() const {
    std::tm tm = localTm(nowSeconds());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// With day 3 claimed today the result is 103; claimed yesterday it is 4. Day 7 claimed yesterday
// gives 7 % 7 + 1 = 1, which starts the ladder again. Any other gap, or a clock set back, also
// gives 1.
int Store::loginDay(const Player& p) const {
    int64_t today = localDay();
    if (p.signDay >= 1 && p.signDay <= 7 && p.signDate == today) return p.signDay + 100;
    if (p.signDay >= 1 && p.signDay <= 7 && p.signDate == today - 1) return p.signDay % 7 + 1;
    return 1; // first sign-in, or the streak was broken
}

// The reference points into the map and stays good while other players are added, but it may be
// used only under the lock. The caller sets deviceId or facebookId and the matching index, as
// neither is touched here.
Player& Store::createPlayer(Data& d, std::string name, std::string os) {
    std::string id = std::to_string(d.nextPlayer++);
    Player& p = d.players[id];
    p.id = id;
    p.name = name.empty() ? "Guest" + id : std::move(name);
    // Spreads the ids over heads 0 to 5: player 10001 gets 10001 % 6 = 5.
    p.head = std::to_string(std::stoll(id) % 6);
    p.os = std::move(os);
    p.isNew = true;
    p.nextFreeAt = nowSeconds() + config_.firstFreeWait.count();
    // Goes through credit() so that the starting coins appear in the history. With startCoins at 0
    // nothing is recorded, and the player still exists.
    credit(d, p, config_.startCoins, CoinReason::NewPlayer, "Welcome coins");
    return p;
}

// The refusal comes before any change, so a failed call uses up no history id. With 100 coins, a
// delta of -100 passes and leaves 0, while -101 is refused.
bool Store::credit(Data& d, Player& p, int64_t delta, CoinReason reason, std::string item) {
    if (delta == 0 || p.coins + delta < 0) return false;
    HistoryEntry h;
    h.id = d.nextHistoryId++;
    // The number also goes into the state file, so renumbering CoinReason would change the meaning
    // of saved entries.
    h.type = static_cast<int>(reason);
    h.change = delta;
    h.before = p.coins;
    p.coins += delta;
    h.after = p.coins;
    h.time = timeText();
    h.item = std::move(item);
    p.history.push_back(std::move(h));
    // Drops from the front, where the oldest entries are. Ids keep counting up and are not reused.
    if (p.history.size() > config_.historyLimit)
        p.history.erase(p.history.begin(), p.history.begin() + static_cast<std::ptrdiff_t>(
                                                                   p.history.size() - config_.historyLimit));
    return true;
}

// Returns a copy made under the lock; later changes to the player do not show in it.
std::optional<Player> Store::find(std::string_view id) const {
    return read([&](const Data& d) -> std::optional<Player> {
        auto it = d.players.find(std::string(id));
        if (it == d.players.end()) return std::nullopt;
        return it->second;
    });
}

std::optional<BankPlayer> Store::player(std::string_view playerId) const {
    return read([&](const Data& d) -> std::optional<BankPlayer> {
        auto it = d.players.find(std::string(playerId));
        if (it == d.players.end()) return std::nullopt;
        const Player& p = it->second;
        return BankPlayer{p.id, p.name, p.head, p.coins, p.allWin, p.allLoss, p.bigHand};
    });
}

// False for an unknown player as well as for a refused amount. profit moves only after credit()
// has succeeded, so it follows the coins won and lost at the tables.
bool Store::changeCoins(std::string_view playerId, int64_t delta, std::string_view reason) {
    return write([&](Data& d) {
        auto it = d.players.find(std::string(playerId));
        if (it == d.players.end()) return false;
        if (!credit(d, it->second, delta, CoinReason::Table, std::string(reason))) return false;
        it->second.profit += delta;
        return true;
    });
}

void Store::recordResult(std::string_view playerId, bool won, std::string_view biggestHand) {
    write([&](Data& d) {
        auto it = d.players.find(std::string(playerId));
        if (it == d.players.end()) return;
        (won ? it->second.allWin : it->second.allLoss) += 1;
        // An empty hand keeps the stored one. Any other replaces it without a comparison, so the
        // caller decides which hand is the biggest.
        if (!biggestHand.empty()) it->second.bigHand = std::string(biggestHand);
    });
}

// Called with the mutex held, from a destructor inside write(). An exception leaving it there
// would end the process, so a failed save is only logged and the data in memory stays as changed.
// byDevice and byFacebook are not written, because load() rebuilds them from the players.
void Store::saveLocked() const {
    if (stateFile_.empty()) return;
    try {
        json players = json::array();
        for (const auto& [id, p] : data_.players)
            players.push_back(playerToJson(p));
        json orders = json::object();
        for (const auto& [id, o] : data_.orders)
            orders[id] = {{"playerId", o.playerId},
                          {"productId", o.productId},
                          {"coins", o.coins},
                          {"purchaseToken", o.purchaseToken}};
        json state = {{"nextPlayer", data_.nextPlayer},
                      {"nextHistoryId", data_.nextHistoryId},
                      {"players", players},
                      {"orders", orders}};
        auto tmp = stateFile_;
        tmp += ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            // Invalid UTF-8 in a string is written as the replacement character; the default
            // handling would throw and lose the whole save.
            out << state.dump(1, ' ', false, json::error_handler_t::replace);
            // Flushed before the test, as an error such as a full disk may show only when the
            // buffer is written out. The block then closes the file before the rename.
            out.flush();
            if (!out) throw std::runtime_error("cannot write " + tmp.string());
        }
        std::filesystem::rename(tmp, stateFile_);
    } catch (const std::exception& e) {
        std::cerr << "devserver: state not saved: " << e.what() << "\n";
    }
}

void Store::load() {
    std::ifstream in(stateFile_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value. That is not an object, so
    // broken, empty and unreadable files all end in the error below.
    json state = json::parse(ss.str(), nullptr, false);
    if (!state.is_object()) throw std::runtime_error(stateFile_.string() + ": not a devserver state file");
    try {
        // The counters continue where the file left off, so that ids already given out are not
        // used again.
        data_.nextPlayer = state.value("nextPlayer", int64_t{10001});
        data_.nextHistoryId = state.value("nextHistoryId", int64_t{1});
        const json players = state.value("players", json::array());
        const json orders = state.value("orders", json::object());
        for (const auto& pj : players) {
            Player p = playerFromJson(pj);
            if (p.id.empty()) continue;
            // If two players carry the same device or Facebook id, the later one in the file wins
            // the index entry.
            if (!p.deviceId.empty()) data_.byDevice[p.deviceId] = p.id;
            if (!p.facebookId.empty()) data_.byFacebook[p.facebookId] = p.id;
            data_.players[p.id] = std::move(p);
        }
        for (const auto& [id, oj] : orders.items())
            data_.orders[id] =
                Order{oj.value("playerId", std::string{}), oj.value("productId", std::string{}),
                      oj.value("coins", int64_t{0}), oj.value("purchaseToken", std::string{})};
    } catch (const json::exception& e) {
        throw std::runtime_error(stateFile_.string() + ": " + e.what());
    }
}

} // namespace devserver
