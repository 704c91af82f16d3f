// Faults on demand, the update archive and version, and the asset host.

#include "Fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <asio.hpp>
#include <optional>

using namespace devtest;
using devserver::Fault;
using nlohmann::json;

namespace {

class Faults : public ServerTest {};

// Each case puts one fault on getRoomCondition, sends the call twice, tries another method while
// the fault is still set, and then clears it. The check of a case sees the raw Reply, because some
// faults show only in the transport result or the HTTP status.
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
             // parsed() gives a discarded value for an error page instead of throwing, so the
             // check can ask for it directly.
             EXPECT_TRUE(r.parsed().is_discarded());
             EXPECT_FALSE(r.body.empty());
         }},
        {"empty body", Fault::empty(),
         [](const Reply& r) {
             // An answer without a body is still a complete HTTP answer, so the transfer succeeds;
             // this is what sets it apart from a dropped connection.
             EXPECT_TRUE(r.transportOk);
             EXPECT_EQ(r.httpStatus, 200);
             EXPECT_TRUE(r.body.empty());
         }},
        {"dropped connection", Fault::drop(), [](const Reply& r) { EXPECT_FALSE(r.transportOk); }},
        {"passing reply of any shape", Fault::reply(json{{"haveMoney", "2500000000"}}),
         [](const Reply& r) {
             EXPECT_EQ(r.httpStatus, 200);
             // The fault wraps the given value as data next to a status of 0 and leaves it as it
             // is: the amount stays a string.
             EXPECT_EQ(r.parsed(), (json{{"status", 0}, {"data", {{"haveMoney", "2500000000"}}}}));
         }},
        {"not found", Fault::notFound(), [](const Reply& r) { EXPECT_EQ(r.httpStatus, 404); }},
        {"body short of its length", Fault::truncated(),
         [](const Reply& r) {
             // Fewer bytes come than the header announces, so curl reports a failed transfer, and
             // the part that did arrive is no longer valid JSON.
             EXPECT_FALSE(r.transportOk);
             EXPECT_TRUE(r.parsed().is_discarded()) << r.body;
         }},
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
    // times is the number of requests a fault answers. With 1 the first login is refused and the
    // next one goes through.
    once.times = 1;
    server->setFault("guestLogin", once);
    EXPECT_EQ(callJson("guestLogin", {{"onlyID", "d"}, {"os", ""}})["data"], "busy");
    EXPECT_TRUE(passes(callJson("guestLogin", {{"onlyID", "d"}, {"os", ""}})));

    Fault twice = Fault::reply(json::array());
    twice.times = 2;
    server->setFault("getNotices", twice);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(callJson("getNotices", {{"playerId", "10001"}}),
                  (json{{"status", 0}, {"data", json::array()}}));
    // The two counted replies were empty lists, so a list of three can only be the normal answer.
    EXPECT_EQ(callJson("getNotices", {{"playerId", "10001"}})["data"].size(), 3u)
        << "the normal answer again";

    // A late answer: the reply cannot come before the delay, and then it is the normal one.
    server->setFault("guestLogin", Fault::delayed(std::chrono::milliseconds(300)));
    // The delay runs in real time, so it is measured with steady_clock; the fixture's own clock
    // stands still unless a test advances it.
    auto start = std::chrono::steady_clock::now();
    auto r = call("guestLogin", {{"onlyID", "d"}, {"os", ""}});
    // Only the lower bound is checked, since a busy machine may answer later than 300 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_TRUE(passes(r.parsed()));

    // A client that gives up first sees a time-out; the server stops cleanly with the answer pending.
    server->setFault("getNotices", Fault::delayed(std::chrono::milliseconds(60000)));
    auto late =
        request(server->servletUrl(),
                {{"methodName", "getNotices"}, {"datas", "{}"}, {"sign", "x"}, {"cache", "1"}}, false, 200);
    // The client waits 200 ms and the answer is held back for 60 seconds, so the time-out comes
    // first.
    EXPECT_FALSE(late.transportOk);
    server->setFault("getNotices", Fault::delayed(std::chrono::milliseconds(60000)));
    // The request blocks until an answer or the end of the connection, so it runs on its own
    // thread while the test stops the server.
    std::thread pending([&] {
        request(server->servletUrl(),
                {{"methodName", "getNotices"}, {"datas", "{}"}, {"sign", "x"}, {"cache", "1"}});
    });
    ASSERT_TRUE(server->waitForRequests(server->requests().size() + 1, std::chrono::seconds(20)));
    // Has to return long before the 60 seconds are over. It comes before join(), because the
    // client thread is still waiting for its answer; the join is needed as well, since destroying
    // a running std::thread ends the process.
    server->stop();
    pending.join();
}

// addFault appends to the queue of a method. The counts 1, 2 and 1 cover four logins, and the
// fifth gets the normal answer.
TEST_F(Faults, QueuedFaultsApplyOneAfterTheOther) {
    // Takes the fault by value, so the count is set on a copy and the result can be passed on in
    // the same expression.
    auto counted = [](Fault f, int times) {
        f.times = times;
        return f;
    };
    server->addFault("guestLogin", counted(Fault::refuse("first"), 1));
    server->addFault("guestLogin", counted(Fault::notJson(), 2));
    server->addFault("guestLogin", counted(Fault::refuse("last"), 1));
    const json login = {{"onlyID", "d"}, {"os", ""}};
    EXPECT_EQ(callJson("guestLogin", login)["data"], "first");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(call("guestLogin", login).httpStatus, 500) << i;
    EXPECT_EQ(callJson("guestLogin", login)["data"], "last");
    EXPECT_TRUE(passes(callJson("guestLogin", login))) << "the queue used up";

    // A fault without a count holds, and what is queued behind it never comes; setFault replaces all.
    server->addFault("getNotices", Fault::refuse("always"));
    server->addFault("getNotices", counted(Fault::notJson(), 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(callJson("getNotices", {{"playerId", "10001"}})["data"], "always");
    // Replaces the endless refusal and also the entry waiting behind it. After its one empty list
    // the normal three notices come back; a leftover entry would show in the last call.
    server->setFault("getNotices", counted(Fault::reply(json::array()), 1));
    EXPECT_EQ(callJson("getNotices", {{"playerId", "10001"}})["data"], json::array());
    EXPECT_EQ(callJson("getNotices", {{"playerId", "10001"}})["data"].size(), 3u);
}

// A drop with repeats also drops the same request sent again, as the client's HTTP library does by
// itself on a pooled connection that died; a request of other bytes meets the next fault.
TEST_F(Faults, ADropWithRepeatsAlsoDropsTheSameRequestSentAgain) {
    // The result is an optional and is read without a check, so the text has to be one that
    // parseFault accepts.
    Fault drop = *devserver::parseFault("drop:repeats*1");
    server->addFault("guestLogin", drop);
    const json login = {{"onlyID", "d"}, {"os", ""}};
    // call() sends a fixed cache value, so the three requests are the same byte for byte. The
    // first uses up the count of one, and the other two are dropped as repeats of it.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(call("guestLogin", login).transportOk) << i;
    // Another onlyID changes the bytes, so this is no repeat. No further fault is queued, and the
    // login gets its normal answer.
    EXPECT_TRUE(passes(callJson("guestLogin", {{"onlyID", "e"}, {"os", ""}})));
    EXPECT_TRUE(passes(callJson("guestLogin", login))) << "once another request came, no longer";
    // A plain drop holds for its count only.
    server->addFault("guestLogin", *devserver::parseFault("drop*1"));
    EXPECT_FALSE(call("guestLogin", login).transportOk);
    // The same bytes pass this time: without repeats, the count of one ends the fault.
    EXPECT_TRUE(passes(callJson("guestLogin", login)));
}

// A text names a kind, then may give an argument after a colon and a count after a star. Without a
// count times is -1, which means the fault holds until it is cleared. A count of 0 is refused, and
// so is an argument for a kind that takes none, as in empty:3.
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
        {"drop:repeats*2", true, Fault::Kind::Drop, 0, 2},
        {"reply:{\"playerId\":\"\"}", true, Fault::Kind::Reply, 0, -1},
        {"reply:[1,2]*3", true, Fault::Kind::Reply, 0, 3},
        {"reply:\"a*2\"", true, Fault::Kind::Reply, 0, -1},
        {"notfound", true, Fault::Kind::NotFound, 0, -1},
        {"short*1", true, Fault::Kind::Truncated, 0, 1},
        {"reply", false, {}, 0, 0},
        {"reply:{not json", false, {}, 0, 0},
        {"short:5", false, {}, 0, 0},
        {"delay:x", false, {}, 0, 0},
        {"explode", false, {}, 0, 0},
        {"drop*0", false, {}, 0, 0},
        {"empty:3", false, {}, 0, 0},
        {"drop:other", false, {}, 0, 0},
    };
    for (const auto& c : cases) {
        auto f = devserver::parseFault(c.spec);
        // Stops the test on a mismatch, because the lines below read the fault through the
        // optional. For rows that must not read, the loop goes on before kind, delay and count are
        // compared, so their values there have no effect.
        ASSERT_EQ(f.has_value(), c.reads) << c.spec;
        if (!f) continue;
        EXPECT_EQ(f->kind, c.kind) << c.spec;
        EXPECT_EQ(f->delay.count(), c.delayMs) << c.spec;
        EXPECT_EQ(f->times, c.times) << c.spec;
    }
    EXPECT_EQ(devserver::parseFault("refuse:Down for maintenance")->data, "Down for maintenance");
    EXPECT_EQ(devserver::parseFault("reply:{\"playerId\":\"\"}")->data, (json{{"playerId", ""}}));
    EXPECT_EQ(devserver::parseFault("reply:[1,2]*3")->data, (json{1, 2}));
    // The star inside the quotes belongs to the JSON text, so the value keeps it and the count
    // stays -1, whereas [1,2]*3 ends in a real count of 3.
    EXPECT_EQ(devserver::parseFault("reply:\"a*2\"")->data, "a*2");
}

TEST_F(Faults, UpdateVersionAndArchiveDownload) {
    // Asks the server anew each time. content is a string that holds JSON of its own, hence the
    // second parse.
    auto version = [&] {
        auto r = callJson("getUpdate", {{"platform", "google"}});
        return json::parse(r["data"]["content"].get<std::string>())["main"]["ver"];
    };
    // Without a version set by the test, the answer follows the config.xml of the install tree,
    // whose text has blanks around the 0.1.
    EXPECT_EQ(version(), 0.1);
    server->setUpdateVersion("2");
    // The JSON library compares numbers by value, so this holds whether the server sends 2 or 2.0.
    EXPECT_EQ(version(), 2);
    server->setUpdateVersion("0.3");
    EXPECT_EQ(version(), 0.3);
    // Takes the set version away again, and the one from config.xml is back.
    server->setUpdateVersion(std::nullopt);
    EXPECT_EQ(version(), 0.1);

    // The client's download: a POST with the one field cache; the body is the archive.
    auto archive = request(server->archiveUrl(), {{"cache", "1700000000000"}});
    EXPECT_EQ(archive.httpStatus, 200);
    EXPECT_EQ(archive.body, "PK-archive-bytes");

    // The archive has a key of its own among the method faults. Each setFault replaces the one
    // before, so nothing needs clearing between the three checks.
    server->setFault(std::string(devserver::kArchiveFault), Fault::drop());
    EXPECT_FALSE(request(server->archiveUrl(), {{"cache", "1"}}).transportOk);
    server->setFault(std::string(devserver::kArchiveFault), Fault::notJson());
    EXPECT_EQ(request(server->archiveUrl(), {{"cache", "1"}}).httpStatus, 500);
    server->setFault(std::string(devserver::kArchiveFault), Fault::truncated());
    auto cut = request(server->archiveUrl(), {{"cache", "1"}});
    EXPECT_FALSE(cut.transportOk);
    // The archive has 16 bytes and the fault sends the first half, 8 of them: PK-archi.
    EXPECT_EQ(cut.body, std::string("PK-archive-bytes").substr(0, 8));
    server->clearFaults();

    // The file is removed while the server runs, and the next download already gets 404. The
    // faults were cleared before, so the status comes from the missing file.
    std::filesystem::remove(dir.path / "Dravik_main.zip");
    EXPECT_EQ(request(server->archiveUrl(), {{"cache", "1"}}).httpStatus, 404);
    EXPECT_EQ(
        request("http://127.0.0.1:" + std::to_string(server->httpPort()) + "/other", {}, true).httpStatus,
        404);
}

// Tests of the port that serves sounds and pictures. Each test has a server of its own, so faults
// and extra files do not carry over to the next one.
class AssetHost : public ServerTest {};

// Sends a request line as is, so nothing between the test and the server tidies the path.
std::string rawGet(uint16_t port, const std::string& target) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::address_v4::loopback(), port});
    // Connection: close makes the server end the stream after its answer. The read below goes on
    // until then and would otherwise keep waiting.
    std::string req = "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    asio::write(s, asio::buffer(req));
    std::string out;
    std::error_code ec;
    // The end of the stream is reported as an error code; passing ec keeps this expected end from
    // being thrown.
    asio::read(s, asio::dynamic_buffer(out), ec);
    // Only the status line is returned, without its line end.
    return out.substr(0, out.find("\r\n"));
}

TEST_F(AssetHost, ServesSoundsByNameAndNothingElse) {
    auto base = server->assetBaseUrl();
    auto music = request(base + "bgplay.mp3", {}, true);
    EXPECT_EQ(music.httpStatus, 200);
    EXPECT_EQ(music.body, "ID3-bgplay");
    // bgplay.mp3 lies in the hall folder and hhts.mp3 in teenpatti, yet both are asked for by
    // their bare names.
    EXPECT_EQ(request(base + "hhts.mp3", {}, true).body, "ID3-hhts");

    // A link inside the audio folder that leads out of it is not followed.
    std::filesystem::create_symlink(dir.path / "settings.json",
                                    dir.path / "assets/Dravik_main/assets/audio/link.mp3");
    // This is an .mp3 file too, so the refusal below depends on where it lies and not on its
    // ending.
    writeText(dir.path / "assets/Dravik_main/config.mp3", "outside the audio folder");

    // The targets try a missing name, a subfolder, climbing out with plain, encoded and
    // backslashed parts, the link and file made above, and addresses under the wrong prefix.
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
    // Whatever the reason for the refusal, the status line is the same, so an answer does not tell
    // whether a file exists elsewhere.
    for (const char* target : refused)
        EXPECT_EQ(rawGet(server->assetPort(), target), "HTTP/1.1 404 Not Found") << target;
    // The same raw client gets a real sound, so the refusals above come from the targets and not
    // from the way the request is written.
    EXPECT_EQ(rawGet(server->assetPort(), "/Dravik/bgplay.mp3"), "HTTP/1.1 200 OK");
    // A request with fields is sent as a POST, and for a sound that exists the answer is 405
    // rather than 404.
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
    // The second request asks for the connection to be closed, so this read ends once both answers
    // have come.
    asio::read(s, asio::dynamic_buffer(out), ec);
    EXPECT_EQ(out.find("HTTP/1.1 200 OK"), 0u);
    EXPECT_NE(out.find("Connection: keep-alive"), std::string::npos);
    // The first body is followed directly by the next status line: the first answer has no stray
    // bytes, and the second uses the same connection.
    EXPECT_NE(out.find("\r\n\r\nID3-bgplayHTTP/1.1 200 OK"), std::string::npos) << out;
    // The text compared is 8 characters long, so the stream has to end with the second body.
    EXPECT_EQ(out.substr(out.size() - 8), "ID3-hhts");
}

TEST_F(AssetHost, MalformedRequestsGetAnErrorNotACrash) {
    asio::io_context io;
    // In order: no usable request line, a header line without a colon, a body length far beyond
    // what is sent, and a chunked body.
    const char* bad[] = {"NONSENSE\r\n\r\n", "GET /x HTTP/1.1\r\nno colon here\r\n\r\n",
                         "POST /x HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n",
                         "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"};
    for (const char* req : bad) {
        // Each request gets a new connection, because the server ends the one on which it refused
        // a request.
        asio::ip::tcp::socket s(io);
        s.connect({asio::ip::address_v4::loopback(), server->httpPort()});
        asio::write(s, asio::buffer(std::string(req)));
        std::string out;
        std::error_code ec;
        // Returns only when the server closes the connection, so each refusal has to end it as
        // well.
        asio::read(s, asio::dynamic_buffer(out), ec);
        // rfind with position 0 looks at the start of the text only, so this asks whether the
        // status is in the 400s or 500s.
        EXPECT_TRUE(out.rfind("HTTP/1.1 4", 0) == 0 || out.rfind("HTTP/1.1 5", 0) == 0)
            << req << " -> " << out;
    }
    // A normal login afterwards shows that the server is still answering.
    EXPECT_TRUE(passes(callJson("guestLogin", {{"onlyID", "still-up"}, {"os", ""}})));
}

TEST_F(AssetHost, FaultsHitOnlyTheirFile) {
    const std::string base = server->assetBaseUrl();
    // The check of the last case refers to this copy, so it is declared before the cases and
    // outlives them.
    const std::string picture = server->avatars()[0].bytes;
    struct Case {
        const char* what;
        std::string file; // the fault's key
        std::string url;  // what the client asks for
        Fault fault;
        std::function<void(const Reply&)> check;
    };
    // The faults are set by file name below the asset path. The picture case asks with a query
    // string while its key has none, so the query plays no part in finding the fault.
    std::vector<Case> cases = {
        {"not found", "bgplay.mp3", base + "bgplay.mp3", Fault::notFound(),
         [](const Reply& r) { EXPECT_EQ(r.httpStatus, 404); }},
        {"server error page", "bgplay.mp3", base + "bgplay.mp3", Fault::notJson(),
         [](const Reply& r) {
             EXPECT_EQ(r.httpStatus, 500);
             EXPECT_NE(r.body.find("<html>"), std::string::npos);
         }},
        {"dropped", "bgplay.mp3", base + "bgplay.mp3", Fault::drop(),
         [](const Reply& r) { EXPECT_FALSE(r.transportOk); }},
        {"short body", "bgplay.mp3", base + "bgplay.mp3", Fault::truncated(),
         [](const Reply& r) {
             EXPECT_FALSE(r.transportOk);
             // The sound has 10 bytes and half of them arrive, which leaves ID3-b.
             EXPECT_EQ(r.body, "ID3-b");
         }},
        {"picture cut short, query ignored", "avatars/a1.png", server->avatarUrl(0) + "?x=1&y=2",
         Fault::truncated(),
         [&](const Reply& r) {
             EXPECT_FALSE(r.transportOk);
             // Integer division rounds down, so of an odd number of bytes the smaller half is
             // expected.
             EXPECT_EQ(r.body, picture.substr(0, picture.size() / 2));
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->setAssetFault(c.file, c.fault);
        c.check(request(c.url, {}, true));
        c.check(request(c.url, {}, true)); // until cleared
        // Asked while the fault is still set, which is what shows that it belongs to one file.
        EXPECT_EQ(request(base + "hhts.mp3", {}, true).body, "ID3-hhts") << "another file is served";
        server->clearAssetFault(c.file);
        // The very address that failed before is asked again, so the fault is gone and the file
        // itself was never the cause.
        EXPECT_EQ(request(c.url, {}, true).httpStatus, 200);
    }

    // Counted, late, and cleared with the method faults.
    Fault once = Fault::notFound();
    once.times = 1;
    server->setAssetFault("hhts.mp3", once);
    EXPECT_EQ(request(base + "hhts.mp3", {}, true).httpStatus, 404);
    EXPECT_EQ(request(base + "hhts.mp3", {}, true).httpStatus, 200);
    server->setAssetFault("bgplay.mp3", Fault::delayed(std::chrono::milliseconds(300)));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(request(base + "bgplay.mp3", {}, true).body, "ID3-bgplay");
    // As with the methods, a late file cannot come before its delay, and its content is unchanged.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    server->setAssetFault("bgplay.mp3", Fault::drop());
    // Clears the asset faults too; otherwise the drop set just above would still break the last
    // request.
    server->clearFaults();
    EXPECT_EQ(request(base + "bgplay.mp3", {}, true).httpStatus, 200);
}

// A picture as plain pixels, row after row without gaps, each as 0xAARRGGBB.
struct Decoded {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    // Rows come one after the other: with a width of 4, the pixel at x 1, y 2 is element 9.
    // Nothing checks the range, so x and y have to lie inside the picture.
    uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * w + x]; }
};

// Decoded as the client decodes pictures from the network.
std::optional<Decoded> decodePicture(const std::string& bytes, const char* type) {
    // SDL reads from the given memory without copying it, so bytes has to stay alive until the
    // picture is loaded.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 tells SDL_image to close rw itself, also when loading fails, so it must not be freed
    // here.
    SDL_Surface* raw = IMG_LoadTyped_RW(rw, 1, type);
    if (!raw) return std::nullopt;
    // PNG and JPEG files decode to different pixel layouts. Converting to one 32-bit format lets
    // at() and the colour checks work on both.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return std::nullopt;
    Decoded d{s->w, s->h, {}};
    for (int y = 0; y < s->h; ++y) {
        // pitch is the length of a row in bytes and may be more than four times the width. The
        // step is therefore taken in bytes, and only the w real pixels are copied.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        d.argb.insert(d.argb.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return d;
}

TEST_F(AssetHost, ServesGeneratedAvatarPictures) {
    const auto& avatars = server->avatars();
    ASSERT_EQ(avatars.size(), 5u);
    // Gathered over the loop and checked after it: the set has to hold at least one JPEG and one
    // picture that is not square.
    bool jpeg = false, nonSquare = false;
    for (size_t i = 0; i < avatars.size(); ++i) {
        const auto& a = avatars[i];
        SCOPED_TRACE(a.name);
        const std::string url = server->avatarUrl(i);
        EXPECT_EQ(url, server->assetBaseUrl() + "avatars/" + a.name);
        // The query string is ignored, and the body must still be the generated bytes.
        Reply r = request(url + "?x=1&y=2", {}, true);
        ASSERT_EQ(r.httpStatus, 200);
        EXPECT_EQ(r.body, a.bytes);
        const bool isJpeg = a.contentType == "image/jpeg";
        jpeg = jpeg || isJpeg;
        nonSquare = nonSquare || a.width != a.height;
        auto d = decodePicture(r.body, isJpeg ? "JPG" : "PNG");
        ASSERT_TRUE(d) << IMG_GetError();
        // The size is taken from the decoded pixels, so the announced width and height have to
        // agree with the picture itself.
        EXPECT_EQ(d->w, a.width);
        EXPECT_EQ(d->h, a.height);
        // The face is the skin colour of its look: reddish, opaque, never the background of the corner.
        const uint32_t face = d->at(a.width / 2, a.height * 42 / 100 + 2);
        // The top byte is opacity, the next one red and the lowest blue. A face of 0xffe0b090
        // would pass with opacity ff and red e0 above blue 90.
        EXPECT_EQ(face >> 24, 0xffu);
        EXPECT_GT((face >> 16) & 0xff, face & 0xff);
        EXPECT_NE(face, d->at(1, 1));
    }
    EXPECT_TRUE(jpeg);
    EXPECT_TRUE(nonSquare);
    auto disc = decodePicture(avatars[1].bytes, "PNG");
    ASSERT_TRUE(disc);
    // Only the top byte is compared, since the colour of a fully transparent pixel does not
    // matter.
    EXPECT_EQ(disc->at(0, 0) >> 24, 0u) << "transparent outside the disc";
    // An index one past the last picture gives an empty address instead of an error.
    EXPECT_EQ(server->avatarUrl(avatars.size()), "");

    // Names have to match exactly, capitals included, and pictures are found only under avatars/,
    // while sounds cannot be reached through it.
    const char* refused[] = {"/Dravik/avatars/a9.png",
                             "/Dravik/avatars/",
                             "/Dravik/avatars/a1.PNG",
                             "/Dravik/avatars/../bgplay.mp3",
                             "/Dravik/avatars/%2e%2e/settings.json",
                             "/Dravik/avatars/a1.png/x",
                             "/Dravik/a1.png",
                             "/avatars/a1.png"};
    for (const char* target : refused)
        EXPECT_EQ(rawGet(server->assetPort(), target), "HTTP/1.1 404 Not Found") << target;
    // The raw client gets a picture with a query string as well, so the refusals above come from
    // the paths alone.
    EXPECT_EQ(rawGet(server->assetPort(), "/Dravik/avatars/a3.jpg?size=large&v=2"), "HTTP/1.1 200 OK");
}

} // namespace
