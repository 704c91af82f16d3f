/*
 * Reads one room's fields out of its JSON at each call, so a change to data shows at once. The
 * getters' names differ from several of the reply's keys, and RoomConditionData relies on id,
 * blanceSort and the two limits for its entry check.
 */
#include "com/core/datas/RoomConditionGoods.h"

#include "com/core/util/JsonValue.h"

namespace com::core::datas {

using namespace com::core::util;

std::string RoomConditionGoods::id() const {
    return memberText(data, "roomId");
}
std::string RoomConditionGoods::name() const {
    return memberText(data, "roomName");
}
std::string RoomConditionGoods::blanceSort() const {
    return memberText(data, "blanceSort");
}
std::int64_t RoomConditionGoods::minNeed() const {
    return memberInt64(data, "limitJoinNum");
}
std::int64_t RoomConditionGoods::maxNeed() const {
    return memberInt64(data, "maxJoinNum");
}
std::int64_t RoomConditionGoods::basicBit() const {
    return memberInt64(data, "basicBit");
}
std::string RoomConditionGoods::serverUrl() const {
    return memberText(data, "url");
}
std::int32_t RoomConditionGoods::serverPort() const {
    return memberInt32(data, "port");
}

} // namespace com::core::datas
