#pragma once
// The players' accounts as the table servers see them. The game server's store implements this, so
// that HTTP and the tables share one set of balances and one coin history.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

struct BankPlayer {
    std::string id;
    std::string name;
    std::string head; // "0".."5", a picture URL (with its "&"), or ""
    int64_t coins = 0;
    int64_t allWin = 0;
    int64_t allLoss = 0;
    std::string bigHand; // card text "suit,value;suit,value;suit,value", or "" while none
};

class Bank {
public:
    virtual ~Bank() = default;

    // The player with this id, or nothing for an unknown id.
    virtual std::optional<BankPlayer> player(std::string_view playerId) const = 0;

    // Adds delta (negative takes) to the player's coins and records the change, with the reason as
    // its item text, in the coin history. Returns false and changes nothing when the player is
    // unknown or the balance would go below zero. A delta of 0 changes and records nothing.
    virtual bool changeCoins(std::string_view playerId, int64_t delta, std::string_view reason) = 0;

    // One finished hand of this player: allWin += 1 when won, else allLoss += 1. When biggestHand is
    // not empty it replaces the stored biggest hand (the table only passes a hand that beats the
    // stored one). Unknown ids are ignored.
    virtual void recordResult(std::string_view playerId, bool won, std::string_view biggestHand) = 0;
};

} // namespace devserver
