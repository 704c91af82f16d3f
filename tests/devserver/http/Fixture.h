/*
 * Gives the HTTP tests a running server and a way to talk to it. ServerTest writes a temporary
 * install tree, lets derived fixtures adjust the options through tables() and configure(), and
 * only then constructs and starts the server. A call turns its datas into text once, signs exactly
 * that text, posts it as a form and returns a Reply that keeps transport result, HTTP status and
 * body apart. The server's clock reads clockSeconds, which a test moves with advance().
 */
#pragma once
// A devserver on ephemeral loopback ports over a throw-away install tree, and a small curl client.

#include "devserver/DevServer.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace devtest {

namespace fs = std::filesystem;
using nlohmann::json;

inline void writeText(const fs::path& p, const std::string& text) {
    // An ofstream does not create folders, so the parents must exist before the file is opened.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder under the build folder, removed at the end.
struct TempDir {
    fs::path path;
    TempDir() {
        // The environment variable wins when it is set; otherwise the system's temporary folder is
        // the base. Two random numbers in the name keep test processes that run side by side
        // apart.
        const char* build = std::getenv("DRAVIK_BUILD_DIR");
        std::random_device rd;
        path = fs::path(build ? build : fs::temp_directory_path().string()) / "tmp" /
               ("devhttp-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // File system errors go into ec and are ignored, because an exception leaving a destructor
        // would end the process.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

inline constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// settings.json, a module config.xml, sounds, and an archive with a (fake) signature file.
inline void makeInstallTree(const fs::path& dir) {
    writeText(dir / "settings.json", json{{"requestSigningKey", kKey},
                                          {"updatePublicKey", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="},
                                          {"analyticsKey", "test"},
                                          {"assetHost", "http://127.0.0.1:9001"}}
                                         .dump());
    writeText(dir / "assets/Dravik_main/config.xml",
              "<data><platform>google</platform><version> 0.1 </version></data>");
    writeText(dir / "assets/Dravik_main/assets/audio/hall/bgplay.mp3", "ID3-bgplay");
    writeText(dir / "assets/Dravik_main/assets/audio/teenpatti/hhts.mp3", "ID3-hhts");
    writeText(dir / "Dravik_main.zip", "PK-archive-bytes");
    writeText(dir / "Dravik_main.zip.sig", "c2lnbmF0dXJl\n");
}

struct Reply {
    bool transportOk = false;
    long httpStatus = 0;
    std::string body;
    // With exceptions switched off, text that is not JSON gives a discarded value, which tests
    // query with is_discarded().
    nlohmann::json parsed() const { return nlohmann::json::parse(body, nullptr, false); }
};

// curl may hand over one body in several pieces, so each is appended. Returning a count other than
// the one given would make curl abort the transfer.
inline size_t collect(char* p, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(p, size * n);
    return size * n;
}

// POST of a form (fields in order) or, with an empty list and get = true, a GET.
inline Reply request(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                     bool get = false, long timeoutMs = 20000) {
    Reply r;
    CURL* c = curl_easy_init();
    std::string body;
    for (const auto& [k, v] : fields) {
        // Names and values are escaped one by one, so an & or = inside a value cannot split the
        // form: the value x&y is sent as x%26y.
        char* ek = curl_easy_escape(c, k.data(), static_cast<int>(k.size()));
        char* ev = curl_easy_escape(c, v.data(), static_cast<int>(v.size()));
        body += (body.empty() ? "" : "&") + std::string(ek) + "=" + ev;
        curl_free(ek);
        curl_free(ev);
    }
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Without this option curl would resolve ../ parts itself and the server would never see them.
    curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (!get) {
        // curl does not copy these bytes, so body has to live until the transfer is over. Setting
        // the option also turns the request into a POST.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    // A time-out, a dropped connection or a body shorter than announced makes this false; r.body
    // still holds whatever arrived before.
    r.transportOk = curl_easy_perform(c) == CURLE_OK;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.httpStatus);
    curl_easy_cleanup(c);
    return r;
}

inline bool passes(const nlohmann::json& reply) {
    // The order matters: reading a missing key of a const json object is undefined, so the type
    // and the key are checked first. A discarded value or an array gives false.
    return reply.is_object() && reply.contains("status") && reply["status"] == 0;
}

// A devserver whose clock the test moves.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        makeInstallTree(dir.path);
        devserver::DevServerOptions o;
        o.installDir = dir.path;
        // The time is read anew on each call, so advance() takes effect on the server while it
        // runs.
        o.clock = [this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(clockSeconds.load()));
        };
        o.tables = tables();
        configure(o);
        server = std::make_unique<devserver::DevServer>(std::move(o));
        server->start();
    }
    // Ends the server while the fixture is still whole: its clock reads a member of this object
    // and its install folder is dir.
    void TearDown() override { server.reset(); }

    virtual bool tables() const { return false; }
    virtual void configure(devserver::DevServerOptions&) {}

    // A signed call as the client makes it: methodName, datas, sign, cache.
    Reply call(const std::string& method, const nlohmann::json& datas, const std::string& sign = "") {
        return callText(method, datas.dump(), sign);
    }
    // datas as given, byte for byte (also text that is not valid UTF-8).
    Reply callText(const std::string& method, const std::string& text, const std::string& sign = "") {
        // An empty sign asks for the right signature over the same bytes that are sent; a test of
        // a wrong signature passes its own text.
        return request(server->servletUrl(), {{"methodName", method},
                                              {"datas", text},
                                              {"sign", sign.empty() ? server->sign(text) : sign},
                                              {"cache", "1700000000000"}});
    }
    nlohmann::json callJson(const std::string& method, const nlohmann::json& datas) {
        return call(method, datas).parsed();
    }

    std::string guest(const std::string& device = "device-1") {
        auto r = callJson("guestLogin", {{"onlyID", device}, {"os", "system_android"}});
        EXPECT_TRUE(passes(r)) << r.dump();
        // dump() gives the id as JSON text, so a number 10001 becomes the string 10001.
        return r["data"]["playerId"].dump();
    }

    void advance(int64_t seconds) { clockSeconds += seconds; }

    TempDir dir;
    std::atomic<int64_t> clockSeconds{1767225600 + 12 * 3600}; // 2026-01-01 12:00 UTC
    std::unique_ptr<devserver::DevServer> server;
};

} // namespace devtest
