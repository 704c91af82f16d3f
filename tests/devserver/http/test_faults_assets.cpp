// Faults on demand, the update archive and version, and the asset host.

#include "Fixture.h"

#include <asio.hpp>

using namespace devtest;
using devserver::Fault;
using nlohmann::json;

namespace {

class Faults : public ServerTest {};

TEST_F(Faults, EachFaultHitsOnlyItsMethod) {
    struct Case {
        const char* what;
        Fault fault;
        std::function<void(const Reply&)> check;
    };
    std::vector<Case> cases = {
        {"refusal with data", Fault::refuse(json{{"why", "maintenance"}}),
         [](const Reply& r) {
             EXPECT_EQ(r.parsed()["status"], 1);
             EXPECT_EQ(r.parsed()["data"]["why"], "maintenance");
         }},
        {"not JSON", Fault::notJson(),
         [](const Reply& r) {
             EXPECT_EQ(r.httpStatus, 500);
             EXPECT_TRUE(r.parsed().is_discarded());
             EXPECT_FALSE(r.body.empty());
         }},
        {"empty body", Fault::empty(),
         [](const Reply& r) {
             EXPECT_TRUE(r.transportOk);
             EXPECT_EQ(r.httpStatus, 200);
             EXPECT_TRUE(r.body.empty());
         }},
        {"dropped connection", Fault::drop(), [](const Reply& r) { EXPECT_FALSE(r.transportOk); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->setFault("getRoomCondition", c.fault);
        c.check(call("getRoomCondition", {{"playerId", "1"}, {"type", "1"}}));
        c.check(call("getRoomCondition", {{"playerId", "1"}, {"type", "1"}})); // until cleared
        auto other = call("guestLogin", {{"onlyID", "d"}, {"os", ""}});
        EXPECT_TRUE(passes(other.parsed())) << "another method answers normally";
        server->clearFault("getRoomCondition");
        EXPECT_EQ(call("getRoomCondition", {{"playerId", "1"}, {"type", "1"}}).parsed()["status"], 1)
            << "unknown player";
    }
}

TEST_F(Faults, CountedAndDelayedFaults) {
    Fault once = Fault::refuse("busy");
    once.times = 1;
    server->setFault("guestLogin", once);
    EXPECT_EQ(callJson("guestLogin", {{"onlyID", "d"}, {"os", ""}})["data"], "busy");
    EXPECT_TRUE(passes(callJson("guestLogin", {{"onlyID", "d"}, {"os", ""}})));

    // A late answer: the reply cannot come before the delay, and then it is the normal one.
    server->setFault("guestLogin", Fault::delayed(std::chrono::milliseconds(300)));
    auto start = std::chrono::steady_clock::now();
    auto r = call("guestLogin", {{"onlyID", "d"}, {"os", ""}});
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_TRUE(passes(r.parsed()));

    // A client that gives up first sees a time-out; the server stops cleanly with the answer pending.
    server->setFault("getNotices", Fault::delayed(std::chrono::milliseconds(60000)));
    auto late =
        request(server->servletUrl(),
                {{"methodName", "getNotices"}, {"datas", "{}"}, {"sign", "x"}, {"cache", "1"}}, false, 200);
    EXPECT_FALSE(late.transportOk);
    server->setFault("getNotices", Fault::delayed(std::chrono::milliseconds(60000)));
    std::thread pending([&] {
        request(server->servletUrl(),
                {{"methodName", "getNotices"}, {"datas", "{}"}, {"sign", "x"}, {"cache", "1"}});
    });
    ASSERT_TRUE(server->waitForRequests(server->requests().size() + 1, std::chrono::seconds(20)));
    server->stop();
    pending.join();
}

TEST(FaultSpec, CommandLineFormReads) {
    struct Case {
        const char* spec;
        bool reads;
        Fault::Kind kind;
        int delayMs;
        int times;
    } cases[] = {
        {"refuse", true, Fault::Kind::Refuse, 0, -1},
        {"refuse:Down for maintenance", true, Fault::Kind::Refuse, 0, -1},
        {"delay:6000", true, Fault::Kind::Answer, 6000, -1},
        {"notjson", true, Fault::Kind::NotJson, 0, -1},
        {"empty*2", true, Fault::Kind::Empty, 0, 2},
        {"drop*1", true, Fault::Kind::Drop, 0, 1},
        {"delay:x", false, {}, 0, 0},
        {"explode", false, {}, 0, 0},
        {"drop*0", false, {}, 0, 0},
        {"empty:3", false, {}, 0, 0},
    };
    for (const auto& c : cases) {
        auto f = devserver::parseFault(c.spec);
        ASSERT_EQ(f.has_value(), c.reads) << c.spec;
        if (!f) continue;
        EXPECT_EQ(f->kind, c.kind) << c.spec;
        EXPECT_EQ(f->delay.count(), c.delayMs) << c.spec;
        EXPECT_EQ(f->times, c.times) << c.spec;
    }
    EXPECT_EQ(devserver::parseFault("refuse:Down for maintenance")->data, "Down for maintenance");
}

TEST_F(Faults, UpdateVersionAndArchiveDownload) {
    auto version = [&] {
        auto r = callJson("getUpdate", {{"platform", "google"}});
        return json::parse(r["data"]["content"].get<std::string>())["main"]["ver"];
    };
    EXPECT_EQ(version(), 0.1);
    server->setUpdateVersion("2");
    EXPECT_EQ(version(), 2);
    server->setUpdateVersion("0.3");
    EXPECT_EQ(version(), 0.3);
    server->setUpdateVersion(std::nullopt);
    EXPECT_EQ(version(), 0.1);

    // The client's download: a POST with the one field cache; the body is the archive.
    auto archive = request(server->archiveUrl(), {{"cache", "1700000000000"}});
    EXPECT_EQ(archive.httpStatus, 200);
    EXPECT_EQ(archive.body, "PK-archive-bytes");

    server->setFault(std::string(devserver::kArchiveFault), Fault::drop());
    EXPECT_FALSE(request(server->archiveUrl(), {{"cache", "1"}}).transportOk);
    server->setFault(std::string(devserver::kArchiveFault), Fault::notJson());
    EXPECT_EQ(request(server->archiveUrl(), {{"cache", "1"}}).httpStatus, 500);
    server->clearFaults();

    std::filesystem::remove(dir.path / "Dravik_main.zip");
    EXPECT_EQ(request(server->archiveUrl(), {{"cache", "1"}}).httpStatus, 404);
    EXPECT_EQ(
        request("http://127.0.0.1:" + std::to_string(server->httpPort()) + "/other", {}, true).httpStatus,
        404);
}

class AssetHost : public ServerTest {};

// Sends a request line as is, so nothing between the test and the server tidies the path.
std::string rawGet(uint16_t port, const std::string& target) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::address_v4::loopback(), port});
    std::string req = "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    asio::write(s, asio::buffer(req));
    std::string out;
    std::error_code ec;
    asio::read(s, asio::dynamic_buffer(out), ec);
    return out.substr(0, out.find("\r\n"));
}

TEST_F(AssetHost, ServesSoundsByNameAndNothingElse) {
    auto base = server->assetBaseUrl();
    auto music = request(base + "bgplay.mp3", {}, true);
    EXPECT_EQ(music.httpStatus, 200);
    EXPECT_EQ(music.body, "ID3-bgplay");
    EXPECT_EQ(request(base + "hhts.mp3", {}, true).body, "ID3-hhts");

    // A link inside the audio folder that leads out of it is not followed.
    std::filesystem::create_symlink(dir.path / "settings.json",
                                    dir.path / "assets/Dravik_main/assets/audio/link.mp3");
    writeText(dir.path / "assets/Dravik_main/config.mp3", "outside the audio folder");

    const char* refused[] = {
        "/Dravik/missing.mp3",
        "/Dravik/",
        "/Dravik/hall/bgplay.mp3",
        "/Dravik/../settings.json",
        "/Dravik/..%2Fsettings.json",
        "/Dravik/%2e%2e%2f%2e%2e%2fsettings.json",
        "/Dravik/..",
        "/Dravik/link.mp3",
        "/Dravik/config.mp3",
        "/Dravik/settings.json",
        "/bgplay.mp3",
        "/other/bgplay.mp3",
        "/Dravik/%2Fetc%2Fpasswd",
        "/Dravik/..\\settings.json",
    };
    for (const char* target : refused)
        EXPECT_EQ(rawGet(server->assetPort(), target), "HTTP/1.1 404 Not Found") << target;
    EXPECT_EQ(rawGet(server->assetPort(), "/Dravik/bgplay.mp3"), "HTTP/1.1 200 OK");
    EXPECT_EQ(request(base + "bgplay.mp3", {{"a", "b"}}).httpStatus, 405);
}

TEST_F(AssetHost, KeepsTheConnectionForTheNextRequest) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::address_v4::loopback(), server->assetPort()});
    // Two requests in one write: the second waits in the buffer until the first is answered.
    asio::write(s, asio::buffer(
                       std::string("GET /Dravik/bgplay.mp3 HTTP/1.1\r\nHost: x\r\n\r\n"
                                   "GET /Dravik/hhts.mp3 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")));
    std::string out;
    std::error_code ec;
    asio::read(s, asio::dynamic_buffer(out), ec);
    EXPECT_EQ(out.find("HTTP/1.1 200 OK"), 0u);
    EXPECT_NE(out.find("Connection: keep-alive"), std::string::npos);
    EXPECT_NE(out.find("\r\n\r\nID3-bgplayHTTP/1.1 200 OK"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 8), "ID3-hhts");
}

TEST_F(AssetHost, MalformedRequestsGetAnErrorNotACrash) {
    asio::io_context io;
    const char* bad[] = {"NONSENSE\r\n\r\n", "GET /x HTTP/1.1\r\nno colon here\r\n\r\n",
                         "POST /x HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n",
                         "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"};
    for (const char* req : bad) {
        asio::ip::tcp::socket s(io);
        s.connect({asio::ip::address_v4::loopback(), server->httpPort()});
        asio::write(s, asio::buffer(std::string(req)));
        std::string out;
        std::error_code ec;
        asio::read(s, asio::dynamic_buffer(out), ec);
        EXPECT_TRUE(out.rfind("HTTP/1.1 4", 0) == 0 || out.rfind("HTTP/1.1 5", 0) == 0)
            << req << " -> " << out;
    }
    EXPECT_TRUE(passes(callJson("guestLogin", {{"onlyID", "still-up"}, {"os", ""}})));
}

} // namespace
