#pragma once
// A Bank kept in memory, with its coin history, for tests and for tables run without the game
// server's store.

#include "devserver/table/Bank.h"

#include <map>
#include <string>
#include <vector>

namespace devserver {

class MemoryBank : public Bank {
public:
    struct Change {
        std::string playerId;
        int64_t delta = 0;
        int64_t before = 0;
        int64_t after = 0;
        std::string reason;
    };

    void add(BankPlayer p);

    std::optional<BankPlayer> player(std::string_view playerId) const override;
    bool changeCoins(std::string_view playerId, int64_t delta, std::string_view reason) override;
    void recordResult(std::string_view playerId, bool won, std::string_view biggestHand) override;

    const std::vector<Change>& history() const { return history_; }
    int64_t totalCoins() const;

private:
    std::map<std::string, BankPlayer, std::less<>> players_;
    std::vector<Change> history_;
};

} // namespace devserver
