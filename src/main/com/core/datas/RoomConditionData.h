#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/core/datas/RoomConditionGoods.h"

namespace com::core::datas {

// The stake rooms' entry conditions and table-server addresses, loaded once per run by
// "getRoomCondition" and kept for the run.
class RoomConditionData {
public:
    static RoomConditionData& instance();

    // Takes the whole reply: with status "0" and a non-empty data list the rooms are replaced, in
    // reply order; anything else keeps what was there.
    void updateConditionVec(const Json& reply);

    // The first room with this id, or none (also before any update).
    std::optional<RoomConditionGoods> getConditionByID(const std::string& id) const;

    // True when the player's coin balance may enter the room.
    bool checkEnoughCoins(const std::string& id = "11") const;
    // The two steps of the check: the room must exist, then the wealth must lie within its bounds
    // (both inclusive, -1 for no bound). Wealth is the coin balance cut to a whole number for a
    // "coins" room, 0 for any other balance kind.
    bool enoughConditionByID(const std::string& id) const;
    bool compareEnoughMoney(std::int64_t wealth, const std::string& id) const;

    bool hasList() const { return list_.has_value(); }
    const std::optional<std::vector<RoomConditionGoods>>& list() const { return list_; }

    void resetForTests() { list_.reset(); }

private:
    RoomConditionData() = default;
    std::optional<std::vector<RoomConditionGoods>> list_;
};

} // namespace com::core::datas
