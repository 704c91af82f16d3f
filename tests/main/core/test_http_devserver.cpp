// The request base against the development game server: the server checks the signature with its
// own copy of the key, and its faults drive every failure path.

#include "com/core/BaseConfig.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/datas/RoomConditionData.h"
#include "com/core/util/HttpDataBase.h"
#include "com/core/util/SignCore.h"
#include "com/hall/service/HallServices.h"
#include "devserver/DevServer.h"
#include "platform/net/HttpClient.h"

#include "RecordingFeedback.h"
#include "platform/net/PumpNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

using namespace com::core;
using namespace com::core::util;
namespace fs = std::filesystem;

namespace {
// Goes both into the server's settings.json and into SignCore, so the two sides sign alike unless
// a test changes the client's key.
const char* KEY = "00112233445566778899aabbccddeeff";

// Adds nothing to the base, so a test picks the record, method name and overlay flag by itself
// through startLoad and callback.
class Service : public HttpDataBase {};

class DevServerHttp : public ::testing::Test {
protected:
    // The order matters: settings.json has to be on disk before the server is built over that
    // folder, and the server has to run before its address is read.
    void SetUp() override {
        const char* build = std::getenv("DRAVIK_BUILD_DIR");
        std::random_device rd;
        // Two random draws in the name keep runs that go on at the same time out of each other's
        // folder.
        dir = fs::path(build ? build : fs::temp_directory_path().string()) / "tmp" /
              ("core-http-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the server can look for the file.
        std::ofstream(dir / "settings.json") << nlohmann::json{
            {"requestSigningKey", KEY},
            {"updatePublicKey", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="},
            {"analyticsKey", "TEST"},
            {"assetHost", "http://127.0.0.1:9001"}}.dump();
        devserver::DevServerOptions o;
        o.installDir = dir;
        o.tables = false;
        server = std::make_unique<devserver::DevServer>(std::move(o));
        server->start();

        // These three hold state for the whole process. Resetting them first means an earlier
        // test's values cannot leak in, and the address written below is not undone by the reset.
        BaseConfig::resetForTests();
        PlayerDataBase::instance().resetForTests();
        datas::RoomConditionData::instance().resetForTests();
        BaseConfig::httpUrlDebug = server->servletUrl();
        SignCore::setKey(KEY);
        HttpDataBase::setFeedback(feedback);
    }
    void TearDown() override {
        // The server goes first, so it no longer runs when its install folder is deleted at the
        // end.
        server.reset();
        HttpDataBase::setFeedback({});
        SignCore::clearKey();
        BaseConfig::resetForTests();
        PlayerDataBase::instance().resetForTests();
        datas::RoomConditionData::instance().resetForTests();
        // With an error code remove_all reports failure without throwing, so a leftover folder
        // does not fail a test that passed.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Sends one request and drives the client until it has ended; the reply, if the callback ran.
    std::optional<Json> send(const Json& obj, const std::string& method, bool busy = true) {
        std::optional<Json> got;
        // The callback writes into a local by reference, which is why send waits for the request
        // to end before it returns. The next send replaces the callback before it starts anything.
        service->callback = [&](const Json& reply) { got = reply; };
        service->startLoad(obj, method, "GET", busy);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(testnet::pumpUntil([&] { return service->requestsUnderWay() == 0; }));
        return got;
    }

    fs::path dir;
    std::unique_ptr<devserver::DevServer> server;
    // Keeps overlay, toast and alert calls as texts in the order they came. Tests compare the
    // whole list, so a wrong order fails as much as a missing call.
    std::shared_ptr<RecordingFeedback> feedback = std::make_shared<RecordingFeedback>();
    std::shared_ptr<Service> service = std::make_shared<Service>();
};
} // namespace

// Follows one login from the client to the server's record of it, then feeds a second reply into
// the room table.
TEST_F(DevServerHttp, SignedRequestsAreAcceptedAndSentAsWritten) {
    auto login = send(Json{{"onlyID", "dev-ü-1"}, {"os", "system_android"}}, "guestLogin");
    ASSERT_TRUE(login);
    auto recorded = server->requests();
    ASSERT_EQ(recorded.size(), 1u);
    const auto& r = recorded[0];
    EXPECT_TRUE(r.signOk);
    EXPECT_EQ(r.methodName, "guestLogin");
    EXPECT_EQ(r.datas, "{\"onlyID\":\"dev-ü-1\",\"os\":\"system_android\"}");
    // The server signs the datas it received once more with its own key, so any change to the text
    // between signing and sending would show here.
    EXPECT_EQ(r.sign, server->sign(r.datas));
    ASSERT_EQ(r.form.size(), 4u);
    // The form is compared by position, so the order of the four fields counts and not just their
    // presence.
    const char* order[] = {"methodName", "datas", "sign", "cache"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.form[i].first, order[i]);
    EXPECT_EQ(feedback->events, (std::vector<std::string>{"busy:on", "busy:off"}));

    // The rooms of this server go through the shared record and its entry check.
    const std::string playerId = (*login)["data"]["playerId"].is_string()
                                     ? (*login)["data"]["playerId"].get<std::string>()
                                     : (*login)["data"]["playerId"].dump();
    feedback->events.clear();
    // Passing false for busy suppresses only the "busy:on" event. The end of the request still
    // reports "busy:off", as the last check of this test expects.
    auto rooms = send(Json{{"playerId", playerId}}, "getRoomCondition", false);
    ASSERT_TRUE(rooms);
    auto& table = datas::RoomConditionData::instance();
    // The plain Service only hands the reply back, so the table is filled by hand here.
    table.updateConditionVec(*rooms);
    ASSERT_TRUE(table.hasList());
    EXPECT_EQ(table.list()->size(), 4u);
    EXPECT_TRUE(table.getConditionByID("11"));
    EXPECT_EQ(feedback->events, (std::vector<std::string>{"busy:off"}));
}

TEST_F(DevServerHttp, AWrongKeyIsRefusedByTheServer) {
    // Replaces only the client's key; the server keeps the one from settings.json, so the two
    // signatures differ. The next SetUp puts the shared key back.
    SignCore::setKey("ffffffffffffffffffffffffffffffff");
    auto reply = send(Json{{"onlyID", "dev-2"}, {"os", ""}}, "guestLogin");
    // A refused request never reaches the callback, so send returns an empty optional.
    EXPECT_FALSE(reply);
    // The server records a request even when it refuses it, which lets the test read signOk
    // afterwards.
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_FALSE(server->requests()[0].signOk);
    EXPECT_EQ(feedback->events,
              (std::vector<std::string>{"busy:on", "busy:off", "toast:Invalid request signature"}));
}

TEST_F(DevServerHttp, ServerFaultsReachTheUserAsSpecified) {
    using devserver::Fault;
    const std::string unreadable = std::string("alert:") + HttpDataBase::ERROR_REPLY_TEXT;
    const std::string connection = std::string("alert:") + HttpDataBase::BAD_CONNECTION_TEXT;
    // Two orders are fixed here. A refusal is a readable reply, so the overlay goes first and the
    // toast follows; an unreadable reply or a dropped connection raises its alert while the
    // overlay is still up. A refusal that is not text is shown as its JSON, so {"why":1} becomes
    // toast:{"why":1}.
    struct Case {
        Fault fault;
        std::vector<std::string> events;
    } cases[] = {
        {Fault::refuse("Not enough coins"), {"busy:on", "busy:off", "toast:Not enough coins"}},
        {Fault::refuse(nlohmann::json{{"why", 1}}), {"busy:on", "busy:off", "toast:{\"why\":1}"}},
        {Fault::notJson(), {"busy:on", unreadable, "busy:off"}},
        {Fault::empty(), {"busy:on", unreadable, "busy:off"}},
        {Fault::drop(), {"busy:on", connection, "busy:off"}},
    };
    // All cases share one service and one recorder, so events are cleared before each request and
    // the fault is lifted after it.
    for (const auto& c : cases) {
        server->setFault("guestLogin", c.fault);
        feedback->events.clear();
        EXPECT_FALSE(send(Json{{"onlyID", "dev-3"}, {"os", ""}}, "guestLogin"));
        EXPECT_EQ(feedback->events, c.events);
        server->clearFaults();
    }
}

// Every lobby operation: the method name, the request record exactly as sent (fields in the
// server's order, values as texts), a signature the server accepts, and the busy overlay for
// all but the three silent requests.
TEST_F(DevServerHttp, LobbyServicesSendTheirRecordsInTheServersOrder) {
    using namespace com::hall::service;
    // The services take the player's identity from this shared record, not from their callers. A
    // rename to "Bo" therefore still sends the stored headUrl "3", and a new picture "4" still
    // sends the stored name "Ann".
    auto& player = PlayerDataBase::instance();
    player.playerId = "10001";
    player.playerName = "Ann";
    player.headUrl = "3";
    // Its fields stand in neither of the orders expected below, so a service that merely passed
    // the record on would fail. The time, 1700000000000, does not fit 32 bits and must arrive as a
    // whole number.
    const Json purchase = {{"productId", "coins_1"},
                           {"purchaseToken", "tok"},
                           {"orderId", "GPA.1"},
                           {"billingType", "google"},
                           {"purchaseTime", 1700000000000LL},
                           {"developerPayload", "Payload CONSUMABLE"},
                           {"purchaseState", 0}};
    // Each call returns the service it used, as the base type, so that the loop can wait on that
    // object and hold it until its request has ended.
    struct Case {
        std::function<std::shared_ptr<HttpDataBase>(HttpDataBase::Callback)> call;
        const char* method;
        const char* datas;
        bool busy;
    } cases[] = {
        {[](auto cb) {
             auto s = HttpSiginData::getInstance();
             s->loginPrise("10001", cb);
             return s;
         },
         "getLoginPrise", R"({"playerId":"10001"})", true},
        {[](auto cb) {
             auto s = HttpPlayerInfoData::getInstance();
             s->getPlayerInfo(cb);
             return s;
         },
         "getPlayerInfo", R"({"playerId":"10001"})", true},
        {[](auto cb) {
             auto s = HttpPlayerInfoData::getInstance();
             s->updatePlayerName("Bo", cb);
             return s;
         },
         "updatePlayerInfo", R"({"playerId":"10001","playerName":"Bo","headUrl":"3"})", true},
        {[](auto cb) {
             auto s = HttpPlayerInfoData::getInstance();
             s->updatePlayerHeadurl("4", cb);
             return s;
         },
         "updatePlayerInfo", R"({"playerId":"10001","playerName":"Ann","headUrl":"4"})", true},
        {[](auto cb) {
             auto s = HttpShopData::getInstance();
             s->getShopData(cb, "1", "system_android");
             return s;
         },
         "getShops", R"({"playerId":"10001","shopType":"1","os":"system_android","lineVer":"0"})", true},
        {[&](auto cb) {
             // The verify request puts playerId last, while the exchange request below puts it
             // first; each operation has its own field order.
             auto s = HttpShopData::getInstance();
             s->purchaseSuccess(cb, purchase);
             return s;
         },
         "purchaseSuccessVerify",
         R"({"billingType":"google","orderId":"GPA.1","developerPayload":"Payload CONSUMABLE","productId":"coins_1","purchaseState":0,"purchaseTime":1700000000000,"purchaseToken":"tok","playerId":"10001"})",
         true},
        {[&](auto cb) {
             auto s = HttpShopData::getInstance();
             s->purchaseSuccessExchange(cb, purchase);
             return s;
         },
         "purchaseSuccessExchange",
         R"({"playerId":"10001","productId":"coins_1","billingType":"google","orderId":"GPA.1","developerPayload":"Payload CONSUMABLE","purchaseState":0,"purchaseTime":1700000000000,"purchaseToken":"tok"})",
         true},
        {[](auto cb) {
             // Fields the purchase lacks are left out of the record, not sent as null or empty:
             // only productId is given, so only playerId joins it.
             auto s = HttpShopData::getInstance();
             s->purchaseSuccessExchange(cb, Json{{"productId", "coins_2"}});
             return s;
         },
         "purchaseSuccessExchange", R"({"playerId":"10001","productId":"coins_2"})", true},
        {[](auto cb) {
             auto s = HttpRankData::getInstance();
             s->getRankByType(cb, "1");
             return s;
         },
         "getRanks", R"({"playerId":"10001","rankType":"1"})", true},
        {[](auto cb) {
             auto s = HttpRecordData::getInstance();
             s->getRecordData(cb);
             return s;
         },
         "getHistorys", R"({"playerId":"10001"})", true},
        {[](auto cb) {
             auto s = HttpGetFreeData::getInstance();
             s->getNextFreeTimer(cb);
             return s;
         },
         "getNextFreeTimer", R"({"playerId":"10001"})", false},
        {[](auto cb) {
             auto s = HttpGetFreeData::getInstance();
             s->getFreePrice(cb);
             return s;
         },
         "getFreePrice", R"({"playerId":"10001"})", false},
        {[](auto cb) {
             auto s = HttpActivityData::getInstance();
             s->getGameAnnouncement(cb);
             return s;
         },
         "getNotices", R"({"playerId":"10001"})", true},
        {[](auto cb) {
             // The caller gives no type; the service adds "type":"1" itself. This is also one of
             // the silent requests, so no "busy:on" may appear.
             auto s = HttpConfigData::getInstance();
             s->getRoomConditionData(cb);
             return s;
         },
         "getRoomCondition", R"({"playerId":"10001","type":"1"})", false},
        {[](auto cb) {
             auto s = HttpUpdatePlayerInfoData::getInstance();
             s->updateIsNewPlayer("false", cb);
             return s;
         },
         "updateIsNewPlayer", R"({"playerId":"10001","isNewPlayer":"false"})", true},
    };
    for (const auto& c : cases) {
        // Emptied each round, so that entry 0 of the server's list is the request of this case.
        server->clearRequests();
        feedback->events.clear();
        int calls = 0;
        auto svc = c.call([&](const Json&) { ++calls; });
        EXPECT_TRUE(testnet::pumpUntil([&] { return svc->requestsUnderWay() == 0; })) << c.method;
        auto recorded = server->requests();
        // Has to stop the test on a mismatch, because the lines below index the first entry.
        ASSERT_EQ(recorded.size(), 1u) << c.method;
        EXPECT_EQ(recorded[0].methodName, c.method);
        EXPECT_EQ(recorded[0].datas, c.datas) << c.method;
        EXPECT_TRUE(recorded[0].signOk) << c.method;
        // Looks for "busy:on" at the front only; a "busy:off" proves nothing, since silent
        // requests report it too.
        bool busyShown = !feedback->events.empty() && feedback->events.front() == "busy:on";
        EXPECT_EQ(busyShown, c.busy) << c.method;
        // The server may refuse an operation, and then the callback does not run. Zero calls are
        // accepted, but a second call for one request is not.
        EXPECT_LE(calls, 1) << c.method;
    }
}

// A refused notices request shows nothing; other services toast the refusal.
TEST_F(DevServerHttp, RefusedNoticesStaySilent) {
    using namespace com::hall::service;
    PlayerDataBase::instance().playerId = "10001";
    // Both methods get the same refusal; getHistorys is the counter-check that a toast would be
    // recorded if one were shown.
    for (auto method : {"getNotices", "getHistorys"}) {
        server->setFault(method, devserver::Fault::refuse("no"));
        feedback->events.clear();
        bool called = false;
        // The two branches use different service types, so the base pointer carries either one to
        // the shared wait below.
        std::shared_ptr<HttpDataBase> svc;
        if (std::string(method) == "getNotices") {
            auto s = HttpActivityData::getInstance();
            s->getGameAnnouncement([&](const Json&) { called = true; });
            svc = s;
        } else {
            auto s = HttpRecordData::getInstance();
            s->getRecordData([&](const Json&) { called = true; });
            svc = s;
        }
        EXPECT_TRUE(testnet::pumpUntil([&] { return svc->requestsUnderWay() == 0; })) << method;
        EXPECT_FALSE(called);
        bool toasted =
            std::find(feedback->events.begin(), feedback->events.end(), "toast:no") != feedback->events.end();
        EXPECT_EQ(toasted, std::string(method) != "getNotices") << method;
        // Silence covers the message only: the overlay must still be taken down, or it would stay
        // over the lobby.
        EXPECT_NE(std::find(feedback->events.begin(), feedback->events.end(), "busy:off"),
                  feedback->events.end())
            << method;
    }
}
