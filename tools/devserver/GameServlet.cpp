/*
 * Answers the game client's calls: a method name and a JSON object of fields come in, and an
 * object with "status" and "data" goes out. call() first deals with the update question and the
 * three logins, then turns away unavailable and unknown names, and handles the rest inside one
 * store_.write callback that looks up the player and changes it there. Purchases and login answers
 * have their own helpers, which work on the player that callback passes in. The room, goods and
 * notice lists can be replaced while serving, so listsMutex_ guards them and their getters hand
 * out copies. Fields are read through fieldText(), so a missing field and an empty one look the
 * same to the callers.
 */
#include "devserver/GameServlet.h"

#include <algorithm>
#include <charconv>
#include <ctime>

namespace devserver {

using nlohmann::json;

namespace {

// A comma goes in wherever the count of digits still to come is a multiple of three: for 1234567
// that is at i = 1 (six left) and i = 4 (three left), giving "1,234,567". The sign is added last
// so that it does not count as a digit.
std::string groupDigits(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return v < 0 ? "-" + out : out;
}

// Coin-history descriptions are HTML; a goods name is text.
std::string htmlText(std::string_view s) {
    std::string out;
    // One pass over the input, so the "&" of an entity just written is not escaped again. Quotes
    // stay as they are: the result is for text between tags, not for attribute values.
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out.push_back(c);
    }
    return out;
}

// Rank entries are split at "," and ";": a value holding one would shift every later field.
std::string rankField(std::string s) {
    // Each separator becomes one space: "A,B;C" is sent as "A B C". The argument is a copy, so the
    // player's stored name is unchanged.
    std::replace(s.begin(), s.end(), ',', ' ');
    std::replace(s.begin(), s.end(), ';', ' ');
    return s;
}

// Gives a JSON number when the whole id reads as an int64_t, otherwise the string itself. "10023"
// becomes 10023; "12a" stays text because parsing stops before the end, and so does an empty or
// too large id because ec is set.
json playerIdValue(const std::string& id) {
    int64_t n = 0;
    auto [p, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
    if (ec == std::errc() && p == id.data() + id.size()) return n;
    return id;
}

// True for null, 0, 0.0, "0" and "". A boolean, an array, an object or other text does not pass.
bool passesZero(const json& v) {
    if (v.is_null()) return true; // absent
    if (v.is_number()) return v.get<double>() == 0;
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        return s == "0" || s.empty();
    }
    return false;
}

} // namespace

// The fields keep struct tm's conventions: "date" is the day of the month, "day" the weekday from
// Sunday = 0, "month" runs from 0 to 11 and "year" counts from 1900, so 2024 is sent as 124. They
// are in the server's local time, while "time" is the same moment in milliseconds since the epoch.
json noticeDate(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {{"date", tm.tm_mday},   {"day", tm.tm_wday},      {"hours", tm.tm_hour},
            {"minutes", tm.tm_min}, {"month", tm.tm_mon},     {"nanos", 0},
            {"seconds", tm.tm_sec}, {"time", seconds * 1000}, {"year", tm.tm_year}};
}

// The creation times are set back from now by one hour, two days and nine days, so the list runs
// from newest to oldest whenever it is built.
json defaultNotices(int64_t now) {
    json list = json::array();
    list.push_back({{"tileName", "Welcome to Teen Patti"},
                    {"content", "<b>Welcome!</b><br>Sign in every day for seven days and the rewards grow "
                                "each day. Free coins are ready again every few minutes."},
                    {"creatTime", noticeDate(now - 3600)}});
    list.push_back({{"tileName", "New rooms are open for high rollers"},
                    {"content", "The <font color='#FFC55F'>Royal</font> and <font color='#FFC55F'>VIP</font> "
                                "rooms are open. Bigger stakes, bigger pots."},
                    {"creatTime", noticeDate(now - 86400 * 2)}});
    list.push_back({{"tileName", "Fair play"},
                    {"content", "Every hand is dealt from a freshly shuffled deck of 52 cards.<br>"
                                "Report any problem through the settings."},
                    {"creatTime", noticeDate(now - 86400 * 9)}});
    return list;
}

// Reads a field as text whether the client sent a string or a number, so 11 and "11" give the same
// result. A missing field, null, a boolean, an array or an object gives an empty string, which
// callers treat as "not given".
std::string fieldText(const json& datas, const char* name) {
    auto it = datas.find(name);
    if (it == datas.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    if (it->is_number_unsigned()) return std::to_string(it->get<uint64_t>());
    if (it->is_number_float()) {
        double d = it->get<double>();
        // A whole number sent as a float loses its fraction, so 12.0 reads as "12" and can still
        // match an id; 1.5 stays "1.5".
        if (d == static_cast<double>(static_cast<int64_t>(d))) return std::to_string(static_cast<int64_t>(d));
        return it->dump();
    }
    return {};
}

std::vector<RoomInfo> defaultRooms() {
    // Base stakes as the table servers' standard rooms; the minimum is ten times the base stake.
    return {
        {"11", "Basic", 1000, -1, 100, "127.0.0.1", 0},
        {"12", "Middle", 10000, -1, 1000, "127.0.0.1", 0},
        {"13", "Royal", 100000, -1, 10000, "127.0.0.1", 0},
        {"14", "VIP", 1000000, -1, 100000, "127.0.0.1", 0},
    };
}

// The fourth value is only display text; the fifth is the number of coins purchase() credits.
// Change both together, or the shop shows one amount and delivers another.
std::vector<Goods> defaultGoods() {
    return {
        {"1", "teenpatti_coins_1", "teenpatti.coins.1", "50,000", 50000, "80"},
        {"2", "teenpatti_coins_2", "teenpatti.coins.2", "150,000", 150000, "200"},
        {"3", "teenpatti_coins_3", "teenpatti.coins.3", "400,000", 400000, "450"},
        {"4", "teenpatti_coins_4", "teenpatti.coins.4", "1,000,000", 1000000, "950"},
        {"5", "teenpatti_coins_5", "teenpatti.coins.5", "3,000,000", 3000000, "2500"},
    };
}

GameServlet::GameServlet(Store& store) : store_(store) {}

// The nested braces turn into a JSON object because each inner pair starts with a string; the
// answers built in call() rely on the same rule.
json GameServlet::ok(json data) {
    return {{"status", 0}, {"data", std::move(data)}};
}

json GameServlet::refuse(std::string text) {
    return {{"status", 1}, {"data", std::move(text)}};
}

void GameServlet::setRooms(std::optional<json> rooms) {
    std::lock_guard lock(listsMutex_);
    roomOverride_ = std::move(rooms);
}

// Works on a copy of the override, so the addresses filled in below are never stored: a live
// room's host or port is looked up anew for each answer. The live rooms are read outside the lock,
// which covers the override only.
json GameServlet::roomList() const {
    std::optional<json> given;
    {
        std::lock_guard lock(listsMutex_);
        given = roomOverride_;
    }
    if (!given) {
        json list = json::array();
        for (const auto& r : rooms)
            list.push_back({{"roomId", r.id},
                            {"roomName", r.name},
                            {"blanceSort", "coins"},
                            {"limitJoinNum", r.minCoins},
                            {"maxJoinNum", r.maxCoins},
                            {"basicBit", r.baseStake},
                            {"url", r.host},
                            {"port", r.port}});
        return list;
    }
    if (given->is_array())
        for (auto& room : *given) {
            // An entry that is not an object is sent as given; it has no roomId to match, and
            // setting a key on a string or number would throw.
            if (!room.is_object()) continue;
            const std::string id = fieldText(room, "roomId");
            for (const auto& live : rooms)
                if (!id.empty() && live.id == id) {
                    // Tests presence, not content: a "url" or "port" given as null or "" is kept,
                    // which lets a test send a bad address on purpose.
                    if (!room.contains("url")) room["url"] = live.host;
                    if (!room.contains("port")) room["port"] = live.port;
                }
        }
    return *given;
}

void GameServlet::setGoods(std::vector<Goods> goods) {
    std::lock_guard lock(listsMutex_);
    goods_ = std::move(goods);
}

// Returns a copy, so callers can loop over the goods without holding the lock while setGoods()
// replaces them.
std::vector<Goods> GameServlet::goods() const {
    std::lock_guard lock(listsMutex_);
    return goods_;
}

void GameServlet::setNotices(std::optional<json> notices) {
    std::lock_guard lock(listsMutex_);
    notices_ = std::move(notices);
}

json GameServlet::notices() const {
    {
        std::lock_guard lock(listsMutex_);
        // The copy is made while the lock is held; the default notices need no lock and are built
        // after it is released.
        if (notices_) return *notices_;
    }
    return defaultNotices(store_.nowSeconds());
}

// Both store methods share one order book, where an order is known by its order id and by its
// purchase token, so neither method credits an order twice.
json GameServlet::purchase(std::string_view method, const json& datas, Player& p, Store::Data& d) {
    // Every outcome of a purchase is sent with status 0; "verificationResult" alone, "1" or "0" as
    // text, tells success from failure. p is captured by reference, so "coins" is the balance at
    // the moment of the return, after any credit.
    auto result = [&](bool credited, std::string message) {
        return ok({{"verificationResult", credited ? "1" : "0"}, {"coins", p.coins}, {"message", message}});
    };
    const bool exchange = method == "purchaseSuccessExchange";
    const std::string productId = fieldText(datas, "productId");
    std::optional<Goods> g;
    for (const auto& x : goods())
        if (!productId.empty() && (x.androidProduct == productId || x.iosProduct == productId)) {
            // Copied because x refers into the temporary list returned by goods(), which is gone
            // once the loop ends.
            g = x;
            break;
        }
    if (!g) return result(false, "This item is not sold here.");

    const std::string orderId = fieldText(datas, "orderId");
    const std::string token = fieldText(datas, "purchaseToken");
    // Orders are keyed by order id only, so finding one by token takes a scan. Empty values are
    // left out of the comparison: a verified purchase may be stored without a token, and two such
    // orders would otherwise count as the same one.
    for (const auto& [knownId, o] : d.orders)
        if ((!orderId.empty() && knownId == orderId) || (!token.empty() && o.purchaseToken == token)) {
            // The owner is checked first. A repeat by the same player reports success without a
            // credit, so a client that missed the first answer still learns that the goods were
            // delivered.
            if (o.playerId != p.id) return result(false, "This order belongs to another account.");
            return result(true, "This purchase was already delivered.");
        }
    // Comes after the lookup, so a known order can still be recognised by its token alone. A new
    // one needs an id, being the key it is stored under.
    if (orderId.empty()) return result(false, "The purchase has no order id.");
    // A redeemed item needs the store's whole receipt; without it an exchange could be repeated.
    if (exchange && token.empty()) return result(false, "The purchase could not be verified.");
    // A missing purchaseState counts as complete. The contains() test is needed because datas is
    // const, and [] on a const object must not be given an absent key.
    if (!passesZero(datas.contains("purchaseState") ? datas["purchaseState"] : json()))
        return result(false, "The purchase is not complete.");

    const std::string amount = "<font color='#FFC55F'>" + htmlText(g->name) + "</font> coins";
    // Nothing has been changed before this point, so the refusals above leave the player and the
    // order book as they were.
    store_.credit(d, p, g->coins, exchange ? CoinReason::Exchange : CoinReason::Purchase,
                  (exchange ? "<b>Store item redeemed</b>: " : "<b>Purchase</b>: ") + amount);
    // Counts coins, not the price paid; the recharge ranking in getRanks sorts by it.
    p.recharged += g->coins;
    // This entry is what the scan above finds when the order comes again. Leaving it out would let
    // the same order be credited repeatedly.
    d.orders[orderId] = Order{p.id, productId, g->coins, token};
    return result(true, (exchange ? "Delivered " : "Purchase successful! ") + groupDigits(g->coins) +
                            (exchange ? " coins." : " coins added."));
}

// The answer shared by all three logins. The sign-in rewards are sent as one comma-joined string,
// so rewards of 100, 200 and 300 become "100,200,300", and "isNewPlayer" is the text "true" or
// "false", not a boolean.
json GameServlet::login(Player& p, Store::Data&) {
    std::string prizes;
    for (int64_t r : store_.config().signInRewards) {
        if (!prizes.empty()) prizes += ',';
        prizes += std::to_string(r);
    }
    return ok({{"playerId", playerIdValue(p.id)},
               {"playerName", p.name},
               {"headUrl", p.head},
               {"haveMoney", p.coins},
               {"haveDiamond", p.diamond},
               {"loginDay", store_.loginDay(p)},
               {"isNewPlayer", p.isNew ? "true" : "false"},
               {"loginPriseConfig", prizes}});
}

json GameServlet::call(std::string_view method, const json& datas) {
    if (method == "getUpdate") {
        // updateDescription is a callable that may be unset, which means no update is on offer.
        // Its JSON is dumped to text, so "content" is a string the client has to parse again.
        if (!updateDescription) return refuse("No update is offered");
        return ok({{"content", updateDescription().dump()}});
    }

    if (method == "guestLogin") {
        std::string device = fieldText(datas, "onlyID");
        if (device.empty()) return refuse("This device has no id; please log in with Facebook");
        std::string os = fieldText(datas, "os");
        return store_.write([&](Store::Data& d) {
            auto it = d.byDevice.find(device);
            Player* p = nullptr;
            // byDevice holds player ids, and at() throws if one names no player, so an entry here
            // must go whenever its player does.
            if (it != d.byDevice.end())
                p = &d.players.at(it->second);
            else {
                p = &store_.createPlayer(d, {}, os);
                p->deviceId = device;
                d.byDevice[device] = p->id;
            }
            // Overwritten only when sent, so a login without "os" keeps the last known value.
            if (!os.empty()) p->os = os;
            return login(*p, d);
        });
    }

    if (method == "facebookLogin") {
        std::string fbId = fieldText(datas, "id");
        if (fbId.empty()) return refuse("Facebook login failed, please try again");
        // Used only when the account is created; a later login does not overwrite a nickname the
        // player has since changed.
        std::string name = cleanNickname(fieldText(datas, "name"));
        std::string os = fieldText(datas, "os");
        return store_.write([&](Store::Data& d) {
            auto it = d.byFacebook.find(fbId);
            Player* p = nullptr;
            if (it != d.byFacebook.end())
                p = &d.players.at(it->second);
            else {
                p = &store_.createPlayer(d, name, os);
                p->facebookId = fbId;
                d.byFacebook[fbId] = p->id;
            }
            if (!os.empty()) p->os = os;
            return login(*p, d);
        });
    }

    // Everything below is about one known player.
    std::string id = fieldText(datas, "playerId");

    if (method == "localLogin") {
        return store_.write([&](Store::Data& d) {
            auto it = d.players.find(id);
            // The debug path adds 9000000000 to the number typed in.
            if (it == d.players.end() && id.size() >= 10 && id.rfind("9", 0) == 0) {
                int64_t n = 0;
                auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
                // For example, 9000010023 is looked up as 10023. The id as given is tried first,
                // so a player really stored under such a number is found directly.
                if (ec == std::errc() && n > 9000000000LL)
                    it = d.players.find(std::to_string(n - 9000000000LL));
            }
            if (it == d.players.end()) return refuse("Player not found");
            return login(it->second, d);
        });
    }

    // Refused before the player lookup, so the answer is the same with a wrong or missing
    // playerId.
    static const char* const unavailable[] = {"message_bag_package",
                                              "message_getfree_top_binding_facebook",
                                              "message_getfree_top_newplayer_task",
                                              "message_getfree_top_lookad",
                                              "message_get_activities",
                                              "message_get_friendlist"};
    for (const char* name : unavailable)
        if (method == name) return refuse("This feature is not available yet");

    // Names let through to the player callback below. Its last branch, updateIsNewPlayer, runs
    // without testing the name, so a method added here without its own branch would be treated as
    // that one.
    static const char* const known[] = {"getLoginPrise",
                                        "getPlayerInfo",
                                        "updatePlayerInfo",
                                        "getShops",
                                        "purchaseSuccessVerify",
                                        "purchaseSuccessExchange",
                                        "getRanks",
                                        "getHistorys",
                                        "getNextFreeTimer",
                                        "getFreePrice",
                                        "getNotices",
                                        "getRoomCondition",
                                        "updateIsNewPlayer"};
    if (std::find(std::begin(known), std::end(known), method) == std::end(known))
        return refuse("Unknown method");

    return store_.write([&](Store::Data& d) -> json {
        auto it = d.players.find(id);
        if (it == d.players.end()) return refuse("Player not found, please log in again");
        Player& p = it->second;

        if (method == "getLoginPrise") {
            // A value above 100 means today's reward is already taken. Otherwise it is a day
            // counted from 1, so day 1 reads signInRewards[0]; the index is not checked here, and
            // loginDay() has to stay within the list's size.
            int day = store_.loginDay(p);
            if (day > 100) return refuse("You have already signed in today");
            int64_t reward = store_.config().signInRewards[static_cast<size_t>(day - 1)];
            store_.credit(d, p, reward, CoinReason::SignIn, "Daily sign-in, day " + std::to_string(day));
            p.signDay = day;
            p.signDate = store_.localDay();
            return ok(p.coins);
        }

        if (method == "getPlayerInfo")
            return ok({{"allWin", p.allWin}, {"allLoss", p.allLoss}, {"bigParr", p.bigHand}});

        if (method == "updatePlayerInfo") {
            std::string name = fieldText(datas, "playerName");
            std::string head = fieldText(datas, "headUrl");
            // An empty problem text means the name is acceptable. Both the name and the head are
            // checked before either is stored, so a refusal changes nothing.
            if (auto problem = nicknameProblem(name); !problem.empty()) return refuse(problem);
            // The built-in heads are the single characters "0" to "5". Anything else must equal
            // the current head, so a player with a picture address can change the name and keep
            // the picture.
            bool builtIn = head.size() == 1 && head[0] >= '0' && head[0] <= '5';
            if (!builtIn && head != p.head) return refuse("Please choose one of the avatars");
            p.name = name;
            p.head = head;
            return ok("");
        }

        if (method == "getShops") {
            json list = json::array();
            for (const auto& g : goods())
                list.push_back({{"goodsId", g.id},
                                {"productAndroidId", g.androidProduct},
                                {"productIosId", g.iosProduct},
                                {"goodsName", g.name},
                                {"goodsNum", std::to_string(g.coins)},
                                {"goodsPrice", g.price},
                                {"goodsType", "1"},
                                {"remark", ""}});
            return ok(list);
        }

        if (method == "purchaseSuccessVerify" || method == "purchaseSuccessExchange")
            return purchase(method, datas, p, d);

        if (method == "getRanks") {
            // Builds one ranking as text, each entry being "rank,id,name,head,amount;" with ranks
            // from 0, such as "0,10023,Player,3,5000;". It holds at most 20 entries; positiveOnly
            // leaves out players whose amount is zero or less.
            auto list = [&](auto amount, bool positiveOnly) {
                std::vector<const Player*> ps;
                for (const auto& [pid, q] : d.players)
                    if (!positiveOnly || amount(q) > 0) ps.push_back(&q);
                // The sort is stable, so players with equal amounts keep the order of d.players
                // and the list does not shuffle between calls.
                std::stable_sort(ps.begin(), ps.end(),
                                 [&](const Player* a, const Player* b) { return amount(*a) > amount(*b); });
                std::string text;
                for (size_t i = 0; i < ps.size() && i < 20; ++i) {
                    // A head with a separator in it is replaced whole by "0": swapping characters
                    // for spaces, as for names, would leave a broken address.
                    const std::string head =
                        ps[i]->head.find_first_of(",;") == std::string::npos ? ps[i]->head : "0";
                    text += std::to_string(i) + "," + ps[i]->id + "," + rankField(ps[i]->name) + "," + head +
                            "," + std::to_string(amount(*ps[i])) + ";";
                }
                return text;
            };
            return ok({{"assetRank", list([](const Player& q) { return q.coins; }, false)},
                       {"profitRank", list([](const Player& q) { return q.profit; }, true)},
                       {"rechargeRank", list([](const Player& q) { return q.recharged; }, true)}});
        }

        if (method == "getHistorys") {
            json list = json::array();
            // Walks from the back of the history, so the entries added last come first, and stops
            // at 50.
            for (auto h = p.history.rbegin(); h != p.history.rend() && list.size() < 50; ++h)
                list.push_back({{"ID", h->id},
                                {"type", h->type},
                                {"changeNum", h->change},
                                {"creatTime", h->time},
                                {"itemName", h->item},
                                {"lastHave", h->before},
                                {"thenHave", h->after}});
            return ok(list);
        }

        const auto& amounts = store_.config().freeCoinAmounts;
        auto freeAmount = [&] {
            // freeIndex keeps growing and wraps around the list: with three amounts, index 4 gives
            // amounts[1]. The empty test also prevents a modulo by zero.
            return amounts.empty() ? int64_t{0} : amounts[static_cast<size_t>(p.freeIndex) % amounts.size()];
        };
        if (method == "getNextFreeTimer") {
            // Once the time has passed the difference is negative; it is sent as 0, meaning ready
            // now.
            int64_t wait = std::max<int64_t>(0, p.nextFreeAt - store_.nowSeconds());
            return ok({{"julitime", wait}, {"coin", std::to_string(freeAmount())}});
        }
        if (method == "getFreePrice") {
            int64_t wait = p.nextFreeAt - store_.nowSeconds();
            if (wait > 0)
                return refuse("Free coins are not ready yet, come back in " + std::to_string(wait) + " s");
            // Read before freeIndex moves on, while "coin" in the answer is read after it. With
            // amounts of 100 and 200, the first claim credits 100 and announces 200 as the next.
            int64_t amount = freeAmount();
            store_.credit(d, p, amount, CoinReason::FreeCoins, "Free coins");
            p.freeIndex += 1;
            int64_t interval = store_.config().freeInterval.count();
            // Counted from this claim, not from the previous due time, so waiting longer does not
            // save up several claims.
            p.nextFreeAt = store_.nowSeconds() + interval;
            return ok({{"total", p.coins}, {"julitime", interval}, {"coin", std::to_string(freeAmount())}});
        }

        if (method == "getNotices") return ok(notices());

        if (method == "getRoomCondition") return ok(roomList());

        // updateIsNewPlayer: the guide's reward, once.
        if (p.isNew && fieldText(datas, "isNewPlayer") == "false") {
            // Clearing isNew in the same callback keeps a second call from being paid. Only the
            // text "false" gets here, since fieldText() reads a JSON boolean as empty.
            store_.credit(d, p, store_.config().newPlayerReward, CoinReason::NewPlayer, "New player reward");
            p.isNew = false;
        }
        // Also the answer when no reward was due, so a repeated call succeeds and simply reports
        // the balance.
        return ok({{"haveMoney", p.coins}});
    });
}

} // namespace devserver
