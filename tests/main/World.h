#pragma once

// The world the module's tests share: the real entry and root (frame_test::Frame), the development
// server in this process with the client pointed at it, table servers and scripted tables on this
// thread (run by the client's own frames), and the one frame pump for waits on any of them.
//
//   class MyTest : public world_test::World {};
//   TEST_F(MyTest, Something) {
//       startServer();                          // HTTP servlet and asset host
//       startAndLoad();
//       ASSERT_TRUE(pumpUntil([&] { return ...; }));
//   }
//
// A wait on something that runs on the wall clock (the server, a table's pauses, a socket) takes
// pumpUntil, bounded in frames and on the wall clock; a wait on the manual clock alone (tweens,
// timers, the loading screen) takes app->runUntil or app->step.

#include "main/frame/FrameFixture.h"

#include "com/core/datas/RoomConditionData.h"
#include "com/core/util/HttpDataBase.h"
#include "com/core/util/SignCore.h"
#include "devserver/DevServer.h"
#include "devserver/table/MemoryBank.h"
#include "devserver/table/TableServer.h"
#include "platform/app/FrameHooks.h"
#include "platform/app/Settings.h"
#include "platform/net/HttpClient.h"

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace world_test {

namespace fs = std::filesystem;

// The room "11" of the room list at this table address.
inline void setRoom(int port, int64_t basicBit = 100, const std::string& host = "127.0.0.1") {
    com::core::Json reply = {{"status", 0},
                             {"data",
                              {{{"roomId", "11"},
                                {"roomName", "Basic"},
                                {"blanceSort", "coins"},
                                {"limitJoinNum", 0},
                                {"maxJoinNum", -1},
                                {"basicBit", basicBit},
                                {"url", host},
                                {"port", port}}}}};
    com::core::datas::RoomConditionData::instance().updateConditionVec(reply);
}

class World : public frame_test::Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        // The tables of this thread run in the client's network phase, before its sockets are polled.
        ioHook_ = platform::FrameHookHandle(platform::FramePhase::Network, [this] {
            io.restart();
            io.poll();
        });
    }

    void TearDown() override {
        // What is under way ends while the server still answers, so nothing reaches the next test.
        if (server) drain();
        table.reset();
        Frame::TearDown();
        ioHook_.reset();
        server.reset();
        com::core::util::SignCore::clearKey();
        com::core::util::HttpDataBase::setTimeoutMs(com::core::util::HttpDataBase::DEFAULT_TIMEOUT_MS);
        com::core::datas::RoomConditionData::instance().resetForTests();
        if (settingsSaved_) platform::Settings::setCurrent(savedSettings_);
    }

    // What startServer serves by default: the install tree's settings and files, no tables.
    static devserver::DevServerOptions serverOptions() {
        devserver::DevServerOptions o;
        o.installDir = frame_test::installTree();
        o.tables = false;
        return o;
    }
    // The devserver, and the client pointed at it: the servlet's address, the request-signing key
    // and the asset host (sounds, avatars).
    void startServer(devserver::DevServerOptions o = serverOptions()) {
        server = std::make_unique<devserver::DevServer>(std::move(o));
        server->start();
        com::core::BaseConfig::httpUrlDebug = server->servletUrl();
        com::core::util::SignCore::setKey(server->settings().requestSigningKey);
        if (!settingsSaved_) savedSettings_ = platform::Settings::current();
        settingsSaved_ = true;
        platform::Settings settings = savedSettings_;
        settings.requestSigningKey = server->settings().requestSigningKey;
        settings.assetHost = "http://127.0.0.1:" + std::to_string(server->assetPort());
        platform::Settings::setCurrent(settings);
    }

    // A table server on this thread with the players of `bank`, and the room "11" at its port.
    devserver::TableServer& startTable(devserver::RoomConfig config) {
        table = std::make_unique<devserver::TableServer>(io, std::move(config), bank);
        setRoom(table->port());
        return *table;
    }

    // Frames until `cond` holds, bounded in frames and on the wall clock (TestApp::pumpUntil).
    bool pumpUntil(const std::function<bool()>& cond, double gameSeconds = 50, double wallSeconds = 60) {
        return app->pumpUntil(cond, gameSeconds, wallSeconds);
    }
    // Frames with the sockets served, for what must not happen meanwhile.
    void idle(int frames = 30) {
        for (int i = 0; i < frames; ++i) {
            platform::HttpClient::wait(5);
            app->frame();
        }
    }
    // Until no HTTP transfer is in flight.
    bool drain() {
        return pumpUntil([] { return platform::HttpClient::inFlight() == 0; });
    }
    // Moves only the network (this thread's tables and the client's sockets) until `cond` holds:
    // the manual clock and the juggler stand still.
    static bool netUntil(const std::function<bool()>& cond, double wallSeconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            platform::FrameHooks::run(platform::FramePhase::Network);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

    // What the server recorded of one method.
    std::vector<devserver::RecordedRequest> requestsOf(const std::string& method) const {
        std::vector<devserver::RecordedRequest> out;
        for (auto& r : server->requests())
            if (r.methodName == method) out.push_back(r);
        return out;
    }
    // The datas of every request of one method, oldest first.
    std::vector<std::string> datasOf(const std::string& method) const {
        std::vector<std::string> out;
        for (auto& r : requestsOf(method))
            out.push_back(r.datas);
        return out;
    }
    // A new player of the server's store, made on an Android device; its id.
    std::string addPlayer(const std::string& name, int64_t coins, const std::string& head = "0",
                          bool isNew = true) {
        auto& s = server->store();
        return s.write([&](devserver::Store::Data& d) {
            auto& p = s.createPlayer(d, name, "system_android");
            p.coins = coins;
            p.head = head;
            p.isNew = isNew;
            return p.id;
        });
    }

    bool traced(const std::string& part) const {
        if (part.empty()) return false;
        for (const auto& l : app->trace())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<devserver::DevServer> server;
    asio::io_context io;
    devserver::MemoryBank bank; // outlives the table
    std::unique_ptr<devserver::TableServer> table;

private:
    platform::FrameHookHandle ioHook_;
    platform::Settings savedSettings_;
    bool settingsSaved_ = false;
};

} // namespace world_test
