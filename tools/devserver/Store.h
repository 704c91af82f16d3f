#pragma once
// The players, their coins and their coin history, shared by the game server and the tables. Every
// method is safe from any thread. With a state file every change is saved at once (write, then
// rename), so a crash never leaves half a file.

#include "devserver/table/Bank.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// Kinds of coin change, as the history's `type`.
enum class CoinReason { SignIn = 1, FreeCoins = 2, Purchase = 3, Exchange = 4, NewPlayer = 5, Table = 6 };

struct HistoryEntry {
    int64_t id = 0;
    int type = 0;
    int64_t change = 0;
    int64_t before = 0;
    int64_t after = 0;
    std::string time; // "YYYY-MM-DD HH:MM:SS", local time
    std::string item; // description, may hold simple HTML
};

struct Player {
    std::string id;
    std::string name;
    std::string head = "0";
    std::string deviceId;   // guest identity, or ""
    std::string facebookId; // Facebook identity, or ""
    std::string os;
    int64_t coins = 0;
    int64_t diamond = 0;
    bool isNew = true;
    int64_t allWin = 0;
    int64_t allLoss = 0;
    std::string bigHand;
    int signDay = 0;                   // ladder day of the last claim, 1..7; 0 before the first
    int64_t signDate = -1;             // local day number of the last claim
    int64_t nextFreeAt = 0;            // when the free coins can be collected (seconds since the epoch)
    int freeIndex = 0;                 // which amount of the free-coins cycle is next
    int64_t recharged = 0;             // coins bought
    int64_t profit = 0;                // net coins won at the tables
    std::vector<HistoryEntry> history; // oldest first
};

struct Order {
    std::string playerId;
    std::string productId;
    int64_t coins = 0;
    std::string purchaseToken; // the store's token, or "" (older state files have none)
};

struct StoreConfig {
    int64_t startCoins = 10000;
    int64_t newPlayerReward = 2000;
    std::array<int64_t, 7> signInRewards{1000, 2000, 3000, 4000, 5000, 6000, 8000};
    std::vector<int64_t> freeCoinAmounts{500, 1000, 2000};
    std::chrono::seconds firstFreeWait{60};
    std::chrono::seconds freeInterval{300};
    size_t historyLimit = 200; // entries kept per player, newest
};

class Store : public Bank {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Data {
        std::map<std::string, Player> players; // by id
        std::map<std::string, std::string> byDevice;
        std::map<std::string, std::string> byFacebook;
        std::map<std::string, Order> orders; // credited store orders, by order id (tokens inside)
        int64_t nextPlayer = 10001;
        int64_t nextHistoryId = 1;
    };

    // Loads the state file when it exists; throws std::runtime_error when it exists but is unreadable.
    explicit Store(StoreConfig config = {}, Clock clock = {}, std::filesystem::path stateFile = {});

    const StoreConfig& config() const { return config_; }
    std::chrono::system_clock::time_point now() const;
    int64_t nowSeconds() const;

    // Runs f on the data under the lock and saves afterwards; returns what f returns.
    template <class F> auto write(F&& f) {
        std::lock_guard lock(mutex_);
        struct Save {
            Store* s;
            ~Save() { s->saveLocked(); }
        } save{this};
        return f(data_);
    }
    template <class F> auto read(F&& f) const {
        std::lock_guard lock(mutex_);
        return f(static_cast<const Data&>(data_));
    }

    // Helpers for use inside write(): all take the locked data.
    Player& createPlayer(Data& d, std::string name, std::string os);
    // Adds delta to the player's coins and records it; false (and nothing changes) when the balance
    // would go below zero or delta is 0.
    bool credit(Data& d, Player& p, int64_t delta, CoinReason reason, std::string item);
    // The login day the client shows: N (1..7) = day N due today, N + 100 = today's reward taken.
    int loginDay(const Player& p) const;
    int64_t localDay() const;
    std::string timeText() const;

    std::optional<Player> find(std::string_view id) const;

    // Bank, for the tables.
    std::optional<BankPlayer> player(std::string_view playerId) const override;
    bool changeCoins(std::string_view playerId, int64_t delta, std::string_view reason) override;
    void recordResult(std::string_view playerId, bool won, std::string_view biggestHand) override;

private:
    void saveLocked() const;
    void load();

    StoreConfig config_;
    Clock clock_;
    std::filesystem::path stateFile_;
    mutable std::mutex mutex_;
    Data data_;
};

// Nicknames travel in the table protocol and in rank lists, so "@", "&", "#", ";", "," and control
// characters cannot be part of one. Returns "" when the name is acceptable, else why not.
std::string nicknameProblem(std::string_view name);
// A name from outside (a Facebook profile) made acceptable: bad characters become blanks, the rest
// trimmed and cut to 14 characters.
std::string cleanNickname(std::string_view name);
size_t utf8Length(std::string_view s); // code points; npos for invalid UTF-8

} // namespace devserver
