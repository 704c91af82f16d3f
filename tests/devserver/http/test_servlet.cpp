// The game server's methods, its signature check, and the store behind them.

#include "Fixture.h"

#include <functional>
#include <mutex>

using namespace devtest;
using devserver::Fault;
using nlohmann::json;

namespace {

// Drives a running dev server through its HTTP methods and compares the replies with the server's
// own store. Most tests create a player, send calls as JSON, check the status and data of each
// reply, then read the balance, orders or name back from the store. Time is a test clock that is
// moved by hand, so daily rewards and countdowns need no waiting. Calls within a test build on
// each other's balances, so their order matters. Two further fixtures change the server options,
// one to capture the log and one to keep state in a file.
class Servlet : public ServerTest {};

// The signature covers the exact text of datas, so the test serialises the JSON once and uses that
// one string both for signing and for sending. Serialising it again on either side could change
// the bytes and with them the digest.
TEST_F(Servlet, SignatureIsCheckedOverTheDatasAsSent) {
    json datas = {{"onlyID", "device-sign"}, {"os", "system_android"}};
    std::string text = datas.dump();
    std::string good = devserver::requestSignature(text, "", kKey);
    std::string lower = good;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF. The result is the same digest in the other letter case, which must be
    // refused: the comparison is case-sensitive.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    struct Case {
        const char* what;
        std::string sign;
        bool accepted;
    } cases[] = {
        {"good", good, true},
        {"lower-case hex", lower, false},
        {"empty", "", false},
        {"other key", devserver::requestSignature(text, "", "ffffffffffffffffffffffffffffffff"), false},
        {"with a token", devserver::requestSignature(text, "t", kKey), false},
    };
    for (const auto& c : cases) {
        auto r = request(server->servletUrl(),
                         {{"methodName", "guestLogin"}, {"datas", text}, {"sign", c.sign}, {"cache", "1"}});
        ASSERT_TRUE(r.transportOk) << c.what;
        EXPECT_EQ(passes(r.parsed()), c.accepted) << c.what << ": " << r.body;
        // A refusal carries its reason as a plain string in data, where an accepted login carries
        // an object.
        if (!c.accepted) {
            EXPECT_EQ(r.parsed()["data"], "Invalid request signature") << c.what;
        }
    }
    // Refused calls created nobody: the one accepted login is the only player.
    EXPECT_EQ(server->store().read([](const devserver::Store::Data& d) { return d.players.size(); }), 1u);

    // The signature input is datas + "||" + key, checked against a known MD5.
    EXPECT_EQ(devserver::requestSignature(R"({"a":1})", "", kKey), "0C918324126E86CFABC0A6F9C8A1DF11");
    // Called with false, md5Hex gives lower-case hex, unlike the upper-case digest that
    // requestSignature returns above.
    EXPECT_EQ(devserver::md5Hex("", false), "d41d8cd98f00b204e9800998ecf8427e");

    auto recorded = server->requests();
    // Refused requests are recorded as well as accepted ones, in the order sent, so index 0 is the
    // good signature and index 1 the lower-case one. The size is asserted first because the lines
    // below index into the list.
    ASSERT_EQ(recorded.size(), std::size(cases));
    EXPECT_EQ(recorded[0].methodName, "guestLogin");
    EXPECT_EQ(recorded[0].datas, text);
    EXPECT_EQ(recorded[0].cache, "1");
    EXPECT_TRUE(recorded[0].signOk);
    EXPECT_FALSE(recorded[1].signOk);
}

// The name has 9 code points but takes 25 bytes in UTF-8. It is accepted although nicknames stop
// at 14 characters, so that limit can't be counted in bytes.
TEST_F(Servlet, NonAsciiDatasIsSignedAndStoredAsUtf8) {
    std::string id = guest();
    std::string name = "नमस्ते 世界";
    auto r = callJson("updatePlayerInfo", {{"playerId", id}, {"playerName", name}, {"headUrl", "3"}});
    ASSERT_TRUE(passes(r)) << r.dump();
    auto p = server->store().find(id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, name);
    EXPECT_EQ(p->head, "3");
}

// One player goes through all the methods in table order, and later rows rely on earlier ones. The
// sign-in reward makes 10000 into 11000, the rename to Carol with avatar 5 shows up in the ranks
// and the login, and the new-player reward brings the balance to 13000. Moving or inserting a row
// changes the numbers expected after it.
TEST_F(Servlet, EveryMethodAnswersItsMainPath) {
    std::string id = guest();
    struct Case {
        const char* method;
        json datas;
        std::function<void(const json& data)> check;
    };
    // Declared before the table because the room check holds it by reference and runs only in the
    // loop at the end.
    const auto ports = server->tablePorts();
    std::vector<Case> cases = {
        {"getLoginPrise", {{"playerId", id}}, [](const json& d) { EXPECT_EQ(d, 11000); }},
        {"getPlayerInfo",
         {{"playerId", id}},
         [](const json& d) {
             EXPECT_EQ(d["allWin"], 0);
             EXPECT_EQ(d["allLoss"], 0);
             EXPECT_EQ(d["bigParr"], "");
         }},
        {"updatePlayerInfo",
         {{"playerId", id}, {"playerName", "Carol"}, {"headUrl", "5"}},
         [](const json&) {}},
        {"getShops",
         {{"playerId", id}, {"shopType", "1"}, {"os", "system_android"}, {"lineVer", "0"}},
         [](const json& d) {
             // An ASSERT inside a lambda returns from that lambda only. It protects the indexing
             // below it, but the loop over the methods still goes on to the next case.
             ASSERT_TRUE(d.is_array());
             ASSERT_EQ(d.size(), 5u);
             for (const char* k : {"goodsId", "productAndroidId", "productIosId", "goodsName", "goodsNum",
                                   "goodsPrice", "goodsType", "remark"})
                 EXPECT_TRUE(d[0][k].is_string()) << k;
         }},
        {"getRanks",
         {{"playerId", id}, {"rankType", "1"}},
         [&](const json& d) {
             // A rank row reads position, player id, name, avatar, amount, with commas between and
             // a semicolon at the end. This is why those separators can't be allowed in a
             // nickname.
             EXPECT_EQ(d["assetRank"], "0," + id + ",Carol,5,11000;");
             // The player has no table winnings and no purchases yet, and a zero amount gives no
             // row, so both lists are empty strings.
             EXPECT_EQ(d["profitRank"], "");
             EXPECT_EQ(d["rechargeRank"], "");
         }},
        {"getHistorys",
         {{"playerId", id}},
         [](const json& d) {
             ASSERT_EQ(d.size(), 2u); // the sign-in above, then the welcome coins
             EXPECT_EQ(d[0]["changeNum"], 1000);
             EXPECT_EQ(d[0]["lastHave"], 10000);
             EXPECT_EQ(d[0]["thenHave"], 11000);
             // Here creatTime is formatted text, while a notice carries a creatTime object with
             // separate month and date fields.
             EXPECT_EQ(d[0]["creatTime"], "2026-01-01 12:00:00");
             for (const char* k : {"ID", "type", "itemName"})
                 EXPECT_TRUE(d[0].contains(k)) << k;
         }},
        {"getNextFreeTimer",
         {{"playerId", id}},
         [](const json& d) {
             EXPECT_EQ(d["julitime"], 60);
             EXPECT_EQ(d["coin"], "500");
         }},
        {"getNotices",
         {{"playerId", id}},
         [](const json& d) {
             ASSERT_GE(d.size(), 1u);
             EXPECT_TRUE(d[0]["tileName"].is_string());
             EXPECT_TRUE(d[0]["content"].is_string());
             EXPECT_EQ(d[0]["creatTime"]["month"], 0); // January
             EXPECT_EQ(d[0]["creatTime"]["date"], 1);
         }},
        {"getRoomCondition",
         {{"playerId", id}, {"type", "1"}},
         [&](const json& d) {
             ASSERT_EQ(d.size(), 4u);
             // Rooms and table ports correspond by index: room 11 listens on ports[0] and room 14
             // on ports[3]. Room ids are strings, ports are numbers.
             for (size_t i = 0; i < 4; ++i) {
                 EXPECT_EQ(d[i]["roomId"], std::to_string(11 + i));
                 EXPECT_EQ(d[i]["blanceSort"], "coins");
                 EXPECT_EQ(d[i]["url"], "127.0.0.1");
                 EXPECT_EQ(d[i]["port"], ports[i]);
                 EXPECT_GT(d[i]["basicBit"], 0);
             }
         }},
        {"updateIsNewPlayer",
         {{"playerId", id}, {"isNewPlayer", "false"}},
         [](const json& d) { EXPECT_EQ(d["haveMoney"], 13000); }},
        {"getUpdate",
         {{"platform", "google"}},
         [&](const json& d) {
             // The content field is JSON packed into a string, so it has to be parsed a second
             // time before its members can be read.
             json content = json::parse(d["content"].get<std::string>());
             EXPECT_EQ(content["main"]["ver"], 0.1); // the installed version: no update
             EXPECT_EQ(content["main"]["url"], server->archiveUrl());
             EXPECT_EQ(content["main"]["sig"], "c2lnbmF0dXJl");
         }},
        {"localLogin",
         {{"playerId", std::to_string(9000000000LL + std::stoll(id))}, {"os", "system_android"}},
         [&](const json& d) {
             // The id sent is 9000000000 plus the player's id, and the server maps it back to the
             // same player. The reply holds the id as a number, so dump() gives bare digits that
             // compare equal to the id string; a JSON string would come out with quotes.
             EXPECT_EQ(d["playerId"].dump(), id);
             EXPECT_EQ(d["playerName"], "Carol");
             // Day 1 of the ladder plus 100, because this player has already claimed today's
             // reward in the first row.
             EXPECT_EQ(d["loginDay"], 101);
             EXPECT_EQ(d["isNewPlayer"], "false");
         }},
    };
    for (const auto& c : cases) {
        // The checks run in lambdas that don't know which method they belong to, so the trace adds
        // its name to their failure messages.
        SCOPED_TRACE(c.method);
        auto r = call(c.method, c.datas);
        ASSERT_TRUE(r.transportOk);
        json reply = r.parsed();
        ASSERT_TRUE(passes(reply)) << reply.dump();
        c.check(reply["data"]);
    }
}

TEST_F(Servlet, LoginsFindTheSamePlayerAgain) {
    auto first = callJson("guestLogin", {{"onlyID", "dev-A"}, {"os", "system_android"}});
    auto again = callJson("guestLogin", {{"onlyID", "dev-A"}, {"os", "system_android"}});
    auto other = callJson("guestLogin", {{"onlyID", "dev-B"}, {"os", "system_ios"}});
    // This must stop the test on a refusal: data would then be a string, and looking up a key in a
    // JSON string throws instead of failing cleanly.
    ASSERT_TRUE(passes(first) && passes(again) && passes(other));
    EXPECT_EQ(first["data"]["playerId"], again["data"]["playerId"]);
    EXPECT_NE(first["data"]["playerId"], other["data"]["playerId"]);
    EXPECT_EQ(first["data"]["isNewPlayer"], "true");
    EXPECT_EQ(first["data"]["loginDay"], 1);
    EXPECT_EQ(first["data"]["loginPriseConfig"], "1000,2000,3000,4000,5000,6000,8000");

    // Facebook: one player per Facebook id; a name that would break the table protocol is cleaned.
    json profile = {
        {"name", "Smith, John@Home"}, {"id", "fb-77"}, {"picture", "fb-77"}, {"os", "system_android"}};
    auto fb = callJson("facebookLogin", profile);
    auto fbAgain = callJson("facebookLogin", profile);
    ASSERT_TRUE(passes(fb) && passes(fbAgain));
    EXPECT_EQ(fb["data"]["playerId"], fbAgain["data"]["playerId"]);
    // The comma and the @ each become a space, giving the 16 characters "Smith  John Home", and
    // the cut at 14 leaves "Ho" of the last word. A login repairs such a name, whereas
    // updatePlayerInfo refuses it.
    EXPECT_EQ(fb["data"]["playerName"], "Smith  John Ho"); // bad characters blanked, cut to 14

    // Each entry fails for one reason: an empty device id, a profile without an id, a local id
    // that maps to player 99999 who was never created, an unknown player, or a method the server
    // doesn't offer. All of them answer with status 1 and a text.
    struct Refused {
        const char* method;
        json datas;
    } refused[] = {
        {"guestLogin", {{"onlyID", ""}, {"os", "system_android"}}},
        {"facebookLogin", {{"name", "x"}, {"os", ""}}},
        {"localLogin", {{"playerId", "9000099999"}, {"os", ""}}},
        {"getPlayerInfo", {{"playerId", "424242"}}},
        {"message_bag_package", {{"playerId", "10001"}}},
        {"message_get_activities", {{"playerId", "10001"}}},
        {"noSuchMethod", {{"playerId", "10001"}}},
    };
    for (const auto& c : refused) {
        auto r = callJson(c.method, c.datas);
        EXPECT_EQ(r["status"], 1) << c.method << ": " << r.dump();
        EXPECT_TRUE(r["data"].is_string()) << c.method;
    }
}

TEST_F(Servlet, NicknameChangesAreCheckedAndAvatarsAreBuiltInOnes) {
    std::string id = guest();
    struct Case {
        std::string name;
        std::string head;
        bool accepted;
    } cases[] = {
        {"Alice", "0", true},
        {"Alice", "5", true},
        {"", "0", false},
        {"   ", "0", false},
        {"a,b", "0", false},
        {"a;b", "0", false},
        {"a@b", "0", false},
        {"a&b", "0", false},
        {"a#b", "0", false},
        {"fifteen chars!!", "0", false},
        {"fourteen chars", "0", true},
        {"Bob", "6", false},
        {"Bob", "http://x/y.png", false},
        {"tab\there", "0", false},
    };
    // All cases act on the same player, so the name left at the end is that of the last accepted
    // row. The two Bob rows have a valid name and a bad avatar, which lets the check below show
    // that a refused avatar also keeps the name from being stored.
    for (const auto& c : cases) {
        auto r =
            callJson("updatePlayerInfo", {{"playerId", id}, {"playerName", c.name}, {"headUrl", c.head}});
        EXPECT_EQ(passes(r), c.accepted) << "'" << c.name << "' / " << c.head << ": " << r.dump();
    }
    // The raw string holds the four characters \xff literally, and the next line swaps them for
    // the single byte 0xFF. The request is built as text because the JSON library throws when
    // asked to serialise invalid UTF-8.
    std::string invalidUtf8 = R"({"playerId":")" + id + R"(","playerName":"bad\xff","headUrl":"0"})";
    invalidUtf8.replace(invalidUtf8.find("\\xff"), 4, "\xff");
    EXPECT_EQ(callText("updatePlayerInfo", invalidUtf8).parsed()["status"], 1);
    // None of the refused rows after "fourteen chars", nor the invalid bytes just sent, changed
    // the stored name.
    EXPECT_EQ(server->store().find(id)->name, "fourteen chars");
    // The client's validity rule: overlong forms, surrogates and code points past U+10FFFF too.
    for (const char* bad : {"a\xC0\xAF", "a\xED\xA0\x80", "a\xF5\x80\x80\x80", "a\xE4\xB8"})
        EXPECT_EQ(devserver::nicknameProblem(bad), "Nickname is not valid text") << bad;
    // A well-formed three-byte sequence followed by a four-byte one passes; an empty string means
    // there is no problem.
    EXPECT_EQ(devserver::nicknameProblem("\xE0\xA4\xB0\xF0\x9F\x98\x80"), "");
}

TEST_F(Servlet, SevenDaySignInFollowsTheCalendar) {
    std::string id = guest();
    // Logs in again only to read loginDay. The device must be the one behind id, since the claims
    // made for id are expected to show up in this login's answer.
    auto loginDay = [&] {
        return callJson("guestLogin", {{"onlyID", "device-1"}, {"os", ""}})["data"]["loginDay"].get<int>();
    };
    auto claim = [&] { return callJson("getLoginPrise", {{"playerId", id}}); };

    // The running balance starts at the 10000 welcome coins. The seven rewards add up to 29000, so
    // it stands at 39000 after the loop.
    int64_t expected = 10000;
    const int64_t rewards[] = {1000, 2000, 3000, 4000, 5000, 6000, 8000};
    for (int day = 1; day <= 7; ++day) {
        EXPECT_EQ(loginDay(), day);
        auto r = claim();
        ASSERT_TRUE(passes(r)) << r.dump();
        expected += rewards[day - 1];
        EXPECT_EQ(r["data"], expected);
        // Once the day's reward is claimed, loginDay is the ladder day plus 100, for example 3
        // becomes 103. The client can thus tell from one number both the day and whether it was
        // claimed.
        EXPECT_EQ(loginDay(), day + 100);
        EXPECT_EQ(claim()["status"], 1) << "a second claim on day " << day;
        advance(24 * 3600);
    }
    EXPECT_EQ(loginDay(), 1) << "the ladder starts again after day 7";
    ASSERT_TRUE(passes(claim()));
    // Moving two days on leaves one whole day without a claim. The ladder falls back to day 1,
    // where a single day's step would have led to day 2.
    advance(2 * 24 * 3600); // a day missed
    EXPECT_EQ(loginDay(), 1);
    EXPECT_EQ(server->store().find(id)->coins, expected + 1000);
}

TEST_F(Servlet, FreeCoinsComeOnACountdown) {
    std::string id = guest();
    auto r = callJson("getFreePrice", {{"playerId", id}});
    EXPECT_EQ(r["status"], 1) << "not ready at once";
    // The first countdown is 60 seconds, so after 59 one second is left and the next advance makes
    // the coins ready.
    advance(59);
    EXPECT_EQ(callJson("getNextFreeTimer", {{"playerId", id}})["data"]["julitime"], 1);
    advance(1);
    r = callJson("getFreePrice", {{"playerId", id}});
    ASSERT_TRUE(passes(r)) << r.dump();
    // The first collection pays 500 on top of 10000. The same reply already describes the next
    // one: 1000 coins after 300 seconds, which gives the 11500 checked at the end.
    EXPECT_EQ(r["data"]["total"], 10500);
    EXPECT_EQ(r["data"]["julitime"], 300);
    EXPECT_EQ(r["data"]["coin"], "1000");
    EXPECT_EQ(callJson("getFreePrice", {{"playerId", id}})["status"], 1) << "collected once per countdown";
    advance(300);
    EXPECT_EQ(callJson("getNextFreeTimer", {{"playerId", id}})["data"]["julitime"], 0);
    EXPECT_EQ(callJson("getFreePrice", {{"playerId", id}})["data"]["total"], 11500);
}

TEST_F(Servlet, PurchaseIsCreditedOncePerOrder) {
    std::string id = guest("buyer");
    std::string other = guest("someone-else");
    json purchase = {{"billingType", "google"},
                     {"orderId", "GPA.1234"},
                     {"developerPayload", "Payload CONSUMABLE"},
                     {"productId", "teenpatti_coins_1"},
                     {"purchaseState", 0},
                     {"purchaseTime", 1700000000000},
                     {"purchaseToken", "tok"},
                     {"playerId", id}};
    auto first = callJson("purchaseSuccessVerify", purchase);
    ASSERT_TRUE(passes(first)) << first.dump();
    EXPECT_EQ(first["data"]["verificationResult"], "1");
    // The 10000 welcome coins plus the 50000 of the product. The balances below must stay at this
    // number.
    EXPECT_EQ(first["data"]["coins"], 60000);
    EXPECT_TRUE(first["data"]["message"].is_string());

    // The same order again, or its token under another order id: delivered already, nothing credited.
    json sameToken = purchase;
    sameToken["orderId"] = "GPA.5678";
    // A purchase counts as known if either its order id or its token was seen before. To its owner
    // a repeat still answers result 1, so the client can finish the purchase, but the balance
    // stays put.
    for (const json& again : {purchase, sameToken}) {
        auto repeat = callJson("purchaseSuccessVerify", again);
        ASSERT_TRUE(passes(repeat));
        EXPECT_EQ(repeat["data"]["verificationResult"], "1");
        EXPECT_EQ(repeat["data"]["coins"], 60000) << "a repeated order credits nothing";
        EXPECT_EQ(repeat["data"]["message"], "This purchase was already delivered.");
    }

    // The same token presented for a different player is refused with result 0, not reported as
    // already delivered, and that player keeps the 10000 welcome coins.
    json stolen = purchase;
    stolen["playerId"] = other;
    stolen["orderId"] = "GPA.stolen"; // the token alone names the order
    EXPECT_EQ(callJson("purchaseSuccessVerify", stolen)["data"]["verificationResult"], "0");
    EXPECT_EQ(server->store().find(other)->coins, 10000);

    struct Bad {
        const char* what;
        const char* key;
        json value;
    } bad[] = {{"unknown product", "productId", "nope"},
               {"no order id", "orderId", ""},
               {"not purchased", "purchaseState", 1}};
    for (const auto& b : bad) {
        // Each copy gets an order id and token of its own, otherwise it would be answered as a
        // repeat of the first purchase. The field under test is set last, because for the case
        // without an order id it has to overwrite the one just assigned.
        json p = purchase;
        p["orderId"] = std::string("GPA.") + b.what;
        p["purchaseToken"] = std::string("tok-") + b.what;
        p[b.key] = b.value;
        auto r = callJson("purchaseSuccessVerify", p);
        // The call itself succeeds with status 0 even when the purchase is turned down; the
        // verdict is in verificationResult.
        ASSERT_TRUE(passes(r)) << b.what;
        EXPECT_EQ(r["data"]["verificationResult"], "0") << b.what;
    }
    EXPECT_EQ(server->store().find(id)->coins, 60000);

    // A bare exchange carries no proof of purchase: it credits nothing.
    auto exchange =
        callJson("purchaseSuccessExchange", {{"playerId", id}, {"productId", "teenpatti.coins.2"}});
    ASSERT_TRUE(passes(exchange));
    EXPECT_EQ(exchange["data"]["verificationResult"], "0");
    EXPECT_EQ(exchange["data"]["coins"], 60000);
    // Only the credited purchase counts as recharge, so the row shows 50000 and not the balance of
    // 60000. The avatar of a guest is the player id modulo 6.
    auto ranks = callJson("getRanks", {{"playerId", id}, {"rankType", "3"}});
    EXPECT_EQ(ranks["data"]["rechargeRank"],
              "0," + id + ",Guest" + id + "," + std::to_string(std::stoll(id) % 6) + ",50000;");
}

TEST_F(Servlet, ExchangeCreditsAnOwnedItemsReceiptOnce) {
    std::string id = guest("owner");
    std::string other = guest("other");
    // Builds an exchange request for the 150000-coin product. An empty order or token leaves the
    // key out of the request altogether, which is how the incomplete receipts below are made.
    auto record = [&](const std::string& order, const std::string& token) {
        json r = {{"playerId", id}, {"productId", "teenpatti.coins.2"}};
        r.update({{"billingType", "apple"},
                  {"developerPayload", "Payload CONSUMABLE"},
                  {"purchaseState", 0},
                  {"purchaseTime", 1700000000000}});
        if (!order.empty()) r["orderId"] = order;
        if (!token.empty()) r["purchaseToken"] = token;
        return r;
    };
    ASSERT_TRUE(passes(callJson("purchaseSuccessVerify", {{"orderId", "V-1"},
                                                          {"productId", "teenpatti_coins_1"},
                                                          {"purchaseState", 0},
                                                          {"purchaseToken", "vtok"},
                                                          {"playerId", id}})));
    // Another player redeems X-9 first, so that order already has an owner when the first player
    // presents it in the table below.
    json foreign = record("X-9", "xtok");
    foreign["playerId"] = other;
    foreign["productId"] = "teenpatti_coins_1";
    ASSERT_EQ(callJson("purchaseSuccessExchange", foreign)["data"]["verificationResult"], "1");

    // The rows run in order against one balance. It starts at 60000 from the verified purchase,
    // rises to 210000 with E-1 and to 360000 with E-6, and every row between must leave it alone.
    // An exchange needs both an order id and a token, and shares its record of delivered orders
    // with purchaseSuccessVerify.
    struct Case {
        const char* what;
        json datas;
        const char* result;
        int64_t coins; // the balance answered and kept
    } cases[] = {
        {"receipt", record("E-1", "etok"), "1", 60000 + 150000},
        {"same receipt again", record("E-1", "etok"), "1", 210000},
        {"its token under a new order id", record("E-2", "etok"), "1", 210000},
        {"an order the verification credited", record("V-1", "vtok"), "1", 210000},
        {"another player's order", record("X-9", "xtok"), "0", 210000},
        {"order id without token", record("E-3", ""), "0", 210000},
        {"token without order id", record("", "e4tok"), "0", 210000},
        {"bare", {{"playerId", id}, {"productId", "teenpatti.coins.2"}}, "0", 210000},
        {"not purchased",
         [&] {
             json r = record("E-5", "e5tok");
             r["purchaseState"] = 1;
             return r;
         }(),
         "0", 210000},
        {"second receipt", record("E-6", "e6tok"), "1", 360000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = callJson("purchaseSuccessExchange", c.datas);
        ASSERT_TRUE(passes(r)) << r.dump();
        EXPECT_EQ(r["data"]["verificationResult"], c.result);
        EXPECT_EQ(r["data"]["coins"], c.coins);
        EXPECT_TRUE(r["data"]["message"].is_string());
        EXPECT_EQ(server->store().find(id)->coins, c.coins);
    }
    EXPECT_EQ(callJson("purchaseSuccessExchange", record("E-1", "etok"))["data"]["message"],
              "This purchase was already delivered.");

    // One history entry per credit, in markup the client renders.
    auto history = callJson("getHistorys", {{"playerId", id}})["data"];
    std::vector<std::string> items;
    // Keeps only the store credits, leaving out entries such as the welcome coins. History is
    // newest first, so the two exchanges come before the purchase made ahead of them.
    for (const auto& h : history)
        if (h["type"] == 3 || h["type"] == 4) items.push_back(h["itemName"].get<std::string>());
    EXPECT_EQ(items, (std::vector<std::string>{
                         "<b>Store item redeemed</b>: <font color='#FFC55F'>150,000</font> coins",
                         "<b>Store item redeemed</b>: <font color='#FFC55F'>150,000</font> coins",
                         "<b>Purchase</b>: <font color='#FFC55F'>50,000</font> coins"}));
    auto orders = server->store().read([](const devserver::Store::Data& d) { return d.orders; });
    // V-1, X-9, E-1 and E-6 are the only orders that credited coins. Repeats and refusals leave no
    // order behind, not even E-2, which brought a known token.
    EXPECT_EQ(orders.size(), 4u);
    EXPECT_EQ(orders.at("E-1").purchaseToken, "etok");
    EXPECT_EQ(orders.at("V-1").purchaseToken, "vtok");
}

TEST_F(Servlet, SetGoodsChangesTheShopAndWhatPurchasesCredit) {
    std::string id = guest();
    std::vector<devserver::Goods> goods;
    // The first item has neither an Android nor an iOS product id, which makes it a trap for the
    // purchase with an empty product id further down.
    goods.push_back({"1", "", "", "No product <i>id</i>", 1000, "10"});
    for (int i = 2; i <= 20; ++i)
        goods.push_back({std::to_string(i), "pack_" + std::to_string(i), "pack." + std::to_string(i),
                         std::to_string(i * 1000), i * 1000, std::to_string(i * 10)});
    server->setGoods(goods);
    auto shop = callJson("getShops",
                         {{"playerId", id}, {"shopType", "1"}, {"os", "system_android"}, {"lineVer", "0"}});
    ASSERT_EQ(shop["data"].size(), 20u);
    EXPECT_EQ(shop["data"][0]["productAndroidId"], "");
    EXPECT_EQ(shop["data"][0]["goodsName"], "No product <i>id</i>");
    EXPECT_EQ(shop["data"][19]["goodsNum"], "20000");

    auto buy = [&](const std::string& product, const std::string& order) {
        return callJson("purchaseSuccessVerify", {{"orderId", order},
                                                  {"productId", product},
                                                  {"purchaseState", 0},
                                                  {"purchaseToken", order + "-tok"},
                                                  {"playerId", id}})["data"];
    };
    EXPECT_EQ(buy("", "o-empty")["verificationResult"], "0") << "an empty product id sells nothing";
    EXPECT_EQ(buy("teenpatti_coins_1", "o-old")["verificationResult"], "0") << "no longer sold";
    // Item 20 is found by its second product id, pack.20, and adds 20000 coins to the initial
    // 10000.
    auto bought = buy("pack.20", "o-20");
    EXPECT_EQ(bought["verificationResult"], "1");
    EXPECT_EQ(bought["coins"], 30000);

    server->setGoods(devserver::defaultGoods());
    EXPECT_EQ(
        callJson("getShops", {{"playerId", id}, {"shopType", "1"}, {"os", ""}, {"lineVer", "0"}})["data"]
            .size(),
        5u);
}

TEST_F(Servlet, SetNoticesReplacesTheDefaultThree) {
    std::string id = guest();
    auto notices = [&] { return callJson("getNotices", {{"playerId", id}})["data"]; };
    json defaults = notices();
    ASSERT_EQ(defaults.size(), 3u);
    // The default notices are dated from the clock, so the expected list has to be computed with
    // the same test time the server uses.
    EXPECT_EQ(defaults, devserver::defaultNotices(clockSeconds.load()));

    json seven = json::array();
    for (int i = 0; i < 7; ++i)
        seven.push_back({{"tileName", "Notice " + std::to_string(i)},
                         {"content", "<b>Long</b> text " + std::string(400, 'x')},
                         {"creatTime", devserver::noticeDate(clockSeconds.load() - i * 86400)}});
    server->setNotices(seven);
    EXPECT_EQ(notices(), seven);
    EXPECT_EQ(notices()[6]["creatTime"]["date"], 26) << "six days before the first of January";
    // Months count from 0, so 11 is December.
    EXPECT_EQ(notices()[6]["creatTime"]["month"], 11);

    // Whatever JSON is set is served unchanged, even an object in place of a list. Passing nullopt
    // is what brings the defaults back; an empty list would be served as an empty list.
    server->setNotices(json{{"not", "a list"}});
    EXPECT_EQ(notices(), (json{{"not", "a list"}}));
    server->setNotices(std::nullopt);
    EXPECT_EQ(notices(), defaults);
}

TEST_F(Servlet, RankAmountsKeepAll64Bits) {
    std::string id = guest();
    // Writes the amounts straight into the store, past the coin history, to reach sizes no
    // purchase gives. 2147483648 is one more than a signed 32-bit integer holds, and 5000000000 is
    // beyond an unsigned one too.
    server->store().write([&](devserver::Store::Data& d) {
        d.players.at(id).coins = 1099511627776; // 2^40
        d.players.at(id).recharged = 2147483648;
        d.players.at(id).profit = 5000000000;
    });
    auto ranks = callJson("getRanks", {{"playerId", id}, {"rankType", "1"}})["data"];
    const std::string who = id + ",Guest" + id + "," + std::to_string(std::stoll(id) % 6);
    EXPECT_EQ(ranks["assetRank"], "0," + who + ",1099511627776;");
    EXPECT_EQ(ranks["rechargeRank"], "0," + who + ",2147483648;");
    EXPECT_EQ(ranks["profitRank"], "0," + who + ",5000000000;");
}

TEST_F(Servlet, CoinHistoryRecordsEveryChange) {
    std::string id = guest();
    // The store is also the Bank through which coins are changed and results recorded, so the
    // calls below act on the same player as the HTTP methods do.
    devserver::Bank& bank = server->store();
    callJson("getLoginPrise", {{"playerId", id}});
    advance(60);
    callJson("getFreePrice", {{"playerId", id}});
    // This purchase has no token and gives its state as the string "0", and it is still credited.
    // Verification needs only the order id here, where an exchange asks for both.
    callJson(
        "purchaseSuccessVerify",
        {{"orderId", "o-1"}, {"productId", "teenpatti_coins_1"}, {"purchaseState", "0"}, {"playerId", id}});
    callJson("updateIsNewPlayer", {{"playerId", id}, {"isNewPlayer", "false"}});
    callJson("updateIsNewPlayer", {{"playerId", id}, {"isNewPlayer", "false"}}); // the reward is given once
    EXPECT_TRUE(bank.changeCoins(id, -300, "Chaal in the Basic room"));
    EXPECT_TRUE(bank.changeCoins(id, 900, "Won the pot"));
    // An overdraft, a change of zero and an unknown player all return false and must not add a
    // history entry.
    EXPECT_FALSE(bank.changeCoins(id, -1000000, "more than there is"));
    EXPECT_FALSE(bank.changeCoins(id, 0, "nothing"));
    EXPECT_FALSE(bank.changeCoins("nobody", 10, "unknown"));

    auto history = callJson("getHistorys", {{"playerId", id}})["data"];
    ASSERT_EQ(history.size(), 7u);
    // From the oldest up: welcome 10000, sign-in 1000, free coins 500, purchase 50000, new-player
    // reward 2000, then the two table changes. Together they make the 64100 checked below.
    const int64_t changes[] = {900, -300, 2000, 50000, 500, 1000, 10000}; // newest first
    for (size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i]["changeNum"], changes[i]) << i;
        EXPECT_EQ(history[i]["thenHave"].get<int64_t>() - history[i]["lastHave"].get<int64_t>(), changes[i])
            << i;
        // Each entry must start at the balance where the next older one ended, so a credit that
        // skipped the history would show as a gap. The oldest entry has nothing to be compared
        // with.
        if (i + 1 < history.size()) {
            EXPECT_EQ(history[i]["lastHave"], history[i + 1]["thenHave"])
                << "an unrecorded change before entry " << i;
        }
    }
    EXPECT_EQ(history[0]["itemName"], "Won the pot");
    EXPECT_EQ(history[0]["thenHave"], server->store().find(id)->coins);

    bank.recordResult(id, true, "1,1;1,13;1,12");
    // An empty hand counts the loss but leaves the best hand recorded before it.
    bank.recordResult(id, false, "");
    auto info = callJson("getPlayerInfo", {{"playerId", id}})["data"];
    EXPECT_EQ(info["allWin"], 1);
    EXPECT_EQ(info["allLoss"], 1);
    EXPECT_EQ(info["bigParr"], "1,1;1,13;1,12");
    auto bp = bank.player(id);
    ASSERT_TRUE(bp);
    EXPECT_EQ(bp->coins, 64100);
    EXPECT_EQ(bp->bigHand, "1,1;1,13;1,12");
    auto ranks = callJson("getRanks", {{"playerId", id}, {"rankType", "2"}})["data"];
    // Profit counts only what was won and lost at the table, -300 + 900 = 600. Rewards and
    // purchases don't enter it.
    EXPECT_EQ(ranks["profitRank"],
              "0," + id + ",Guest" + id + "," + std::to_string(std::stoll(id) % 6) + ",600;");
}

// Collects the server's log lines in memory. The callback and log() take the same mutex, so a test
// can read the lines while the server is still adding to them.
class Logged : public ServerTest {
protected:
    void configure(devserver::DevServerOptions& o) override {
        o.log = [this](std::string_view line) {
            std::lock_guard lock(mutex);
            // The line arrives as a view that need not outlive the call, so its text is copied
            // into a string.
            lines.emplace_back(line);
        };
    }
    std::string log() {
        std::lock_guard lock(mutex);
        std::string all;
        for (const auto& l : lines)
            all += l + "\n";
        return all;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(Logged, FacebookLoginTakesTheProfileWithOrWithoutItsTokenAndLogsNoneOfIt) {
    json withToken = {{"name", "Asha"},
                      {"id", "fb-1001"},
                      {"picture", "fb-1001"},
                      {"accessToken", "EAAB-secret-token"},
                      {"os", "system_android"}};
    json withoutToken = withToken;
    withoutToken.erase("accessToken");
    auto a = callJson("facebookLogin", withToken);
    auto b = callJson("facebookLogin", withoutToken);
    ASSERT_TRUE(passes(a) && passes(b)) << a.dump() << b.dump();
    EXPECT_EQ(a["data"]["playerId"], b["data"]["playerId"]);
    EXPECT_EQ(a["data"]["playerName"], "Asha");
    auto p = server->store().find(a["data"]["playerId"].dump());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->facebookId, "fb-1001");

    // Makes getShops answer with a prepared body, to check that the content of such a reply stays
    // out of the log as well.
    server->setFault("getShops", Fault::reply(json{{"secret", "in-the-fault"}}));
    call("getShops", {{"playerId", p->id}, {"shopType", "1"}, {"os", ""}, {"lineVer", "0"}});
    callJson("purchaseSuccessVerify", {{"orderId", "GPA.log"},
                                       {"productId", "teenpatti_coins_1"},
                                       {"purchaseToken", "tok-log"},
                                       {"playerId", p->id}});

    const std::string all = log();
    // Proves that the calls were logged at all; with an empty log the searches below would pass
    // without testing anything.
    EXPECT_NE(all.find("facebookLogin -> status 0"), std::string::npos) << all;
    for (const std::string& secret :
         {std::string("EAAB-secret-token"), std::string("fb-1001"), std::string("tok-log"),
          std::string("GPA.log"), std::string("in-the-fault"), std::string(kKey),
          server->sign(withToken.dump())})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in the log:\n" << all;
}

class StateFile : public ServerTest {
protected:
    void configure(devserver::DevServerOptions& o) override { o.stateFile = dir.path / "state.json"; }
};

TEST_F(StateFile, PlayersSurviveARestart) {
    std::string id = guest("keeper");
    callJson("getLoginPrise", {{"playerId", id}});
    callJson("purchaseSuccessVerify", {{"orderId", "kept-order"},
                                       {"productId", "teenpatti_coins_1"},
                                       {"purchaseToken", "kept-token"},
                                       {"playerId", id}});
    // Shuts the first server down before its file is read and before a second server opens the
    // same path.
    server.reset();
    EXPECT_EQ(json::parse(readText(dir.path / "state.json"))["orders"]["kept-order"]["purchaseToken"],
              "kept-token");

    // The second server is set up by hand and needs the same file and the same test clock. With
    // the real time the sign-in would no longer be from today and loginDay would not be 101.
    devserver::DevServerOptions o;
    o.installDir = dir.path;
    o.tables = false;
    o.stateFile = dir.path / "state.json";
    o.clock = [this] {
        return std::chrono::system_clock::time_point(std::chrono::seconds(clockSeconds.load()));
    };
    server = std::make_unique<devserver::DevServer>(std::move(o));
    server->start();
    auto again = callJson("guestLogin", {{"onlyID", "keeper"}, {"os", ""}});
    EXPECT_EQ(again["data"]["playerId"].dump(), id);
    // 10000 welcome coins, 1000 for the sign-in and 50000 for the purchase.
    EXPECT_EQ(again["data"]["haveMoney"], 61000);
    EXPECT_EQ(again["data"]["loginDay"], 101);
    // Repeats the order id without a token, while the next call brings the known token under a new
    // order id. Each of the two must be enough on its own to recognise the purchase.
    auto repeat = callJson("purchaseSuccessVerify",
                           {{"orderId", "kept-order"}, {"productId", "teenpatti_coins_1"}, {"playerId", id}});
    EXPECT_EQ(repeat["data"]["coins"], 61000) << "orders are remembered across runs";
    repeat = callJson("purchaseSuccessVerify", {{"orderId", "new-order"},
                                                {"productId", "teenpatti_coins_1"},
                                                {"purchaseToken", "kept-token"},
                                                {"playerId", id}});
    EXPECT_EQ(repeat["data"]["coins"], 61000) << "and so are their tokens";
    // The counter for new player ids is kept too, so a new device doesn't get the id of a player
    // from the previous run.
    EXPECT_NE(guest("newcomer"), id);

    writeText(dir.path / "broken.json", "{not json");
    devserver::DevServerOptions bad;
    bad.installDir = dir.path;
    bad.stateFile = dir.path / "broken.json";
    // A state file that can't be parsed makes the constructor throw; the server doesn't start with
    // an empty store in its place.
    EXPECT_THROW(devserver::DevServer{std::move(bad)}, std::runtime_error);
}

// Opens a store directly on a hand-written file, without a server. An order lacking purchaseToken
// must load with an empty token and its other fields intact, and the players beside it must keep
// their coins.
TEST(StateFileFormat, AFileWithoutTokensStillReads) {
    TempDir dir;
    makeInstallTree(dir.path);
    writeText(dir.path / "old.json", R"({"nextPlayer":10002,"nextHistoryId":2,
        "players":[{"id":"10001","name":"Old","coins":500}],
        "orders":{"old-order":{"playerId":"10001","productId":"teenpatti_coins_1","coins":50000}}})");
    devserver::Store store({}, {}, dir.path / "old.json");
    auto orders = store.read([](const devserver::Store::Data& d) { return d.orders; });
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.at("old-order").playerId, "10001");
    EXPECT_EQ(orders.at("old-order").purchaseToken, "");
    EXPECT_EQ(store.find("10001")->coins, 500);
}

} // namespace
