/*
 * Keeps accounts in a map by id and appends each accepted, non-zero coin change to a history with
 * the balances before and after it. Nothing here locks, so threads sharing a bank must synchronise
 * themselves.
 */
#include "devserver/table/MemoryBank.h"

#include <limits>

namespace devserver {

void MemoryBank::add(BankPlayer p) {
    // The id is copied out first, because the assignment below moves p away. An account with the
    // same id is replaced.
    std::string id = p.id;
    players_[id] = std::move(p);
}

std::optional<BankPlayer> MemoryBank::player(std::string_view playerId) const {
    auto it = players_.find(playerId);
    if (it == players_.end()) return std::nullopt;
    return it->second;
}

bool MemoryBank::changeCoins(std::string_view playerId, int64_t delta, std::string_view reason) {
    auto it = players_.find(playerId);
    if (it == players_.end()) return false;
    int64_t& coins = it->second.coins;
    if (delta < 0 && coins < -delta) return false;
    // Tested by subtraction, since computing coins + delta first could itself overflow.
    if (delta > 0 && coins > std::numeric_limits<int64_t>::max() - delta) return false;
    if (delta == 0) return true;
    history_.push_back({std::string(playerId), delta, coins, coins + delta, std::string(reason)});
    coins += delta;
    return true;
}

void MemoryBank::recordResult(std::string_view playerId, bool won, std::string_view biggestHand) {
    auto it = players_.find(playerId);
    if (it == players_.end()) return;
    (won ? it->second.allWin : it->second.allLoss) += 1;
    if (!biggestHand.empty()) it->second.bigHand = std::string(biggestHand);
}

int64_t MemoryBank::totalCoins() const {
    int64_t t = 0;
    for (auto& [id, p] : players_)
        t += p.coins;
    return t;
}

} // namespace devserver
