#pragma once

#include <cstdint>
#include <string>

#include "com/core/LauncherServices.h"

namespace com::core::datas {

// One room of the "getRoomCondition" reply, read through tolerant getters.
class RoomConditionGoods {
public:
    explicit RoomConditionGoods(Json data) : data(std::move(data)) {}

    std::string id() const;          // roomId: "11" basic, "12" middle, "13" royal, "14" VIP
    std::string name() const;        // roomName
    std::string blanceSort() const;  // balance kind; "coins" ties the entry to the coin balance
    std::int64_t minNeed() const;    // limitJoinNum; -1 for no minimum
    std::int64_t maxNeed() const;    // maxJoinNum; -1 for no maximum
    std::int64_t basicBit() const;   // the base stake
    std::string serverUrl() const;   // url: table-server host
    std::int32_t serverPort() const; // port: table-server port

    Json data;
};

} // namespace com::core::datas
