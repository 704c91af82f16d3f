/*
 * Holds the stake rooms' conditions and decides whether the player may enter one. A reply passes
 * the status check before its rooms replace the list; an entry check then finds the room by id,
 * picks the wealth its balance kind calls for and compares that with the room's bounds.
 */
#include "com/core/datas/RoomConditionData.h"

#include "com/core/PlayerDataBase.h"
#include "com/core/util/JsonValue.h"

namespace com::core::datas {

namespace {
// The reply's status compared with the text "0": the text itself, or a number or false that
// reads as 0.
bool statusIsZeroText(const Json& reply) {
    if (!reply.is_object()) return false;
    auto it = reply.find("status");
    if (it == reply.end()) return false;
    // Text must match exactly: "0" passes, "00" and an empty text do not.
    if (it->is_string()) return it->get_ref<const std::string&>() == "0";
    if (it->is_number() || it->is_boolean()) return util::statusPasses(*it);
    // Null, an array or an object as status counts as a failed reply.
    return false;
}
} // namespace

RoomConditionData& RoomConditionData::instance() {
    static RoomConditionData data;
    return data;
}

void RoomConditionData::updateConditionVec(const Json& reply) {
    if (!statusIsZeroText(reply)) return;
    auto it = reply.find("data");
    // A good status with no rooms also leaves the earlier list in place.
    if (it == reply.end() || !it->is_array() || it->empty()) return;
    std::vector<RoomConditionGoods> rooms;
    rooms.reserve(it->size());
    for (const auto& room : *it)
        rooms.emplace_back(room);
    list_ = std::move(rooms);
}

std::optional<RoomConditionGoods> RoomConditionData::getConditionByID(const std::string& id) const {
    if (!list_) return std::nullopt;
    // With duplicate ids the first room in reply order wins. The caller gets a copy, which stays
    // valid after a later update.
    for (const auto& room : *list_)
        if (room.id() == id) return room;
    return std::nullopt;
}

bool RoomConditionData::checkEnoughCoins(const std::string& id) const {
    return enoughConditionByID(id);
}

bool RoomConditionData::enoughConditionByID(const std::string& id) const {
    auto room = getConditionByID(id);
    if (!room) return false;
    // For another balance kind this 0 goes through the same comparison, so such a room opens only
    // if its bounds let 0 in: a minimum of 100 refuses, a minimum of -1 with no maximum admits.
    std::int64_t wealth = 0;
    if (room->blanceSort() == PlayerDataBase::COINS)
        wealth = util::truncToInt64(PlayerDataBase::instance().haveMoney);
    return compareEnoughMoney(wealth, id);
}

// With bounds 100 and 5000, a wealth of 100 or 5000 passes while 99 and 5001 fail; with a maximum
// of -1, 5001 passes too. An unknown id is refused.
bool RoomConditionData::compareEnoughMoney(std::int64_t wealth, const std::string& id) const {
    auto room = getConditionByID(id);
    if (!room) return false;
    std::int64_t minNeed = room->minNeed(), maxNeed = room->maxNeed();
    // Only -1 lifts the bound; a maximum of 0 is a real one and refuses a wealth of 1.
    bool underMax = maxNeed == -1 || wealth <= maxNeed;
    if (minNeed == -1) return underMax;
    return wealth >= minNeed && underMax;
}

} // namespace com::core::datas
