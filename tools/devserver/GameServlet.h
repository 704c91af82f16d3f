#pragma once
// The game server's methods: one JSON request record in, one reply envelope {"status","data"} out.

#include "devserver/Store.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

struct RoomInfo {
    std::string id; // "11".."14"
    std::string name;
    int64_t minCoins = -1; // -1 = no minimum
    int64_t maxCoins = -1; // -1 = no maximum
    int64_t baseStake = 100;
    std::string host = "127.0.0.1";
    uint16_t port = 0;
};

struct Goods {
    std::string id;
    std::string androidProduct;
    std::string iosProduct;
    std::string name;
    int64_t coins = 0;
    std::string price; // rupees, as shown
};

// The four stake rooms and the shop's coin packs this devserver offers.
std::vector<RoomInfo> defaultRooms();
std::vector<Goods> defaultGoods();
// A notice's `creatTime`: the fields of a Java date (month 0..11, date 1..31, ...), local time.
nlohmann::json noticeDate(int64_t secondsSinceEpoch);
// The three notices "getNotices" answers with unless told otherwise, dated before now.
nlohmann::json defaultNotices(int64_t nowSeconds);

class GameServlet {
public:
    explicit GameServlet(Store& store);

    // The live rooms; written before serving starts (the tables' ports), read-only afterwards.
    std::vector<RoomInfo> rooms = defaultRooms();
    // The update description {"main":{"ver","url","sig"}} that "getUpdate" sends as text.
    std::function<nlohmann::json()> updateDescription;

    // The reply envelope for one call whose signature has been checked.
    nlohmann::json call(std::string_view method, const nlohmann::json& datas);

    // What the lists answer with; the setters are safe from any thread while serving.
    // Rooms: an array sent as given, except that a record without "url" or "port" gets those of the
    // live room with its "roomId"; none: the live rooms.
    void setRooms(std::optional<nlohmann::json> rooms);
    nlohmann::json roomList() const;
    void setGoods(std::vector<Goods> goods);
    std::vector<Goods> goods() const;
    void setNotices(std::optional<nlohmann::json> notices); // none: defaultNotices(now)

    static nlohmann::json ok(nlohmann::json data);
    static nlohmann::json refuse(std::string text);

private:
    nlohmann::json login(Player& p, Store::Data& d);
    nlohmann::json purchase(std::string_view method, const nlohmann::json& datas, Player& p, Store::Data& d);
    nlohmann::json notices() const;

    Store& store_;
    mutable std::mutex listsMutex_; // the three lists below
    std::optional<nlohmann::json> roomOverride_;
    std::vector<Goods> goods_ = defaultGoods();
    std::optional<nlohmann::json> notices_;
};

// A request field as text: a text as is, a number in decimal, anything else "".
std::string fieldText(const nlohmann::json& datas, const char* name);

} // namespace devserver
