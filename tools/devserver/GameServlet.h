#pragma once
// The game server's methods: one JSON request record in, one reply envelope {"status","data"} out.

#include "devserver/Store.h"

#include <cstdint>
#include <functional>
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

class GameServlet {
public:
    explicit GameServlet(Store& store);

    std::vector<RoomInfo> rooms = defaultRooms();
    std::vector<Goods> goods = defaultGoods();
    // The update description {"main":{"ver","url","sig"}} that "getUpdate" sends as text.
    std::function<nlohmann::json()> updateDescription;

    // The reply envelope for one call whose signature has been checked.
    nlohmann::json call(std::string_view method, const nlohmann::json& datas);

    static nlohmann::json ok(nlohmann::json data);
    static nlohmann::json refuse(std::string text);

private:
    nlohmann::json login(Player& p, Store::Data& d);
    const Goods* findGoods(std::string_view productId) const;

    Store& store_;
};

// A request field as text: a text as is, a number in decimal, anything else "".
std::string fieldText(const nlohmann::json& datas, const char* name);

} // namespace devserver
