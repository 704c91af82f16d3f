// The request base against the development game server: the server checks the signature with its
// own copy of the key, and its faults drive every failure path.

#include "com/core/BaseConfig.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/datas/RoomConditionData.h"
#include "com/core/util/HttpDataBase.h"
#include "com/core/util/SignCore.h"
#include "devserver/DevServer.h"
#include "platform/net/HttpClient.h"

#include "RecordingFeedback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

using namespace com::core;
using namespace com::core::util;
namespace fs = std::filesystem;

namespace {
const char* KEY = "00112233445566778899aabbccddeeff";

class Service : public HttpDataBase {};

class DevServerHttp : public ::testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("DRAVIK_BUILD_DIR");
        std::random_device rd;
        dir = fs::path(build ? build : fs::temp_directory_path().string()) / "tmp" /
              ("core-http-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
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

        BaseConfig::resetForTests();
        PlayerDataBase::instance().resetForTests();
        datas::RoomConditionData::instance().resetForTests();
        BaseConfig::httpUrlDebug = server->servletUrl();
        SignCore::setKey(KEY);
        HttpDataBase::setFeedback(feedback);
    }
    void TearDown() override {
        server.reset();
        HttpDataBase::setFeedback({});
        SignCore::clearKey();
        BaseConfig::resetForTests();
        PlayerDataBase::instance().resetForTests();
        datas::RoomConditionData::instance().resetForTests();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Sends one request and drives the client until it has ended; the reply, if the callback ran.
    std::optional<Json> send(const Json& obj, const std::string& method, bool busy = true) {
        std::optional<Json> got;
        service->callback = [&](const Json& reply) { got = reply; };
        service->startLoad(obj, method, "GET", busy);
        for (int i = 0; i < 3000 && service->requestsUnderWay() > 0; ++i) {
            platform::HttpClient::wait(10);
            platform::HttpClient::poll();
        }
        EXPECT_EQ(service->requestsUnderWay(), 0u);
        return got;
    }

    fs::path dir;
    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<RecordingFeedback> feedback = std::make_shared<RecordingFeedback>();
    std::shared_ptr<Service> service = std::make_shared<Service>();
};
} // namespace

TEST_F(DevServerHttp, SignedRequestsAreAcceptedAndSentAsWritten) {
    auto login = send(Json{{"onlyID", "dev-ü-1"}, {"os", "system_android"}}, "guestLogin");
    ASSERT_TRUE(login);
    auto recorded = server->requests();
    ASSERT_EQ(recorded.size(), 1u);
    const auto& r = recorded[0];
    EXPECT_TRUE(r.signOk);
    EXPECT_EQ(r.methodName, "guestLogin");
    EXPECT_EQ(r.datas, "{\"onlyID\":\"dev-ü-1\",\"os\":\"system_android\"}");
    EXPECT_EQ(r.sign, server->sign(r.datas));
    ASSERT_EQ(r.form.size(), 4u);
    const char* order[] = {"methodName", "datas", "sign", "cache"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.form[i].first, order[i]);
    EXPECT_EQ(feedback->events, (std::vector<std::string>{"busy:on", "busy:off"}));

    // The rooms of this server go through the shared record and its entry check.
    const std::string playerId = (*login)["data"]["playerId"].is_string()
                                     ? (*login)["data"]["playerId"].get<std::string>()
                                     : (*login)["data"]["playerId"].dump();
    feedback->events.clear();
    auto rooms = send(Json{{"playerId", playerId}}, "getRoomCondition", false);
    ASSERT_TRUE(rooms);
    auto& table = datas::RoomConditionData::instance();
    table.updateConditionVec(*rooms);
    ASSERT_TRUE(table.hasList());
    EXPECT_EQ(table.list()->size(), 4u);
    EXPECT_TRUE(table.getConditionByID("11"));
    EXPECT_EQ(feedback->events, (std::vector<std::string>{"busy:off"}));
}

TEST_F(DevServerHttp, AWrongKeyIsRefusedByTheServer) {
    SignCore::setKey("ffffffffffffffffffffffffffffffff");
    auto reply = send(Json{{"onlyID", "dev-2"}, {"os", ""}}, "guestLogin");
    EXPECT_FALSE(reply);
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_FALSE(server->requests()[0].signOk);
    EXPECT_EQ(feedback->events,
              (std::vector<std::string>{"busy:on", "busy:off", "toast:Invalid request signature"}));
}

TEST_F(DevServerHttp, ServerFaultsReachTheUserAsSpecified) {
    using devserver::Fault;
    const std::string unreadable = std::string("alert:") + HttpDataBase::ERROR_REPLY_TEXT;
    const std::string connection = std::string("alert:") + HttpDataBase::BAD_CONNECTION_TEXT;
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
    for (const auto& c : cases) {
        server->setFault("guestLogin", c.fault);
        feedback->events.clear();
        EXPECT_FALSE(send(Json{{"onlyID", "dev-3"}, {"os", ""}}, "guestLogin"));
        EXPECT_EQ(feedback->events, c.events);
        server->clearFaults();
    }
}
