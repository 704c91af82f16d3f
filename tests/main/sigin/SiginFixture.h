#pragma once

// The sign-in, player-info, avatar, notices and friends popups on the real root, with a
// recording lobby and the development server in-process: a guest logs in over HTTP, the lobby's
// atlases are loaded as the login scene loads them, and the popups are opened through the lobby.

#include "main/RecordingLobby.h"
#include "main/World.h"

#include "com/core/util/HttpDataBase.h"
#include "com/core/util/JsonValue.h"
#include "com/core/util/SignCore.h"
#include "com/hall/HallPopups.h"
#include "com/hall/service/HallServices.h"
#include "devserver/DevServer.h"
#include "platform/net/HttpClient.h"

#include <chrono>
#include <string>
#include <vector>

namespace sigin_test {

using com::core::Json;
using com::core::PlayerDataBase;

class Sigin : public world_test::World {
protected:
    void SetUp() override {
        World::SetUp();
        auto o = serverOptions();
        // Noon of a fixed day: the sign-in day does not move under a test.
        o.clock = [] { return std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000 + 12)); };
        startServer(std::move(o));
        com::hall::control::HallHooks::resetForTests();
        com::hall::registerPopups();
    }

    void TearDown() override {
        settled();
        lobby.reset();
        com::hall::control::HallHooks::resetForTests();
        World::TearDown();
    }

    static bool requestsEnded() {
        using namespace com::hall::service;
        return HttpSiginData::getInstance()->requestsUnderWay() == 0 &&
               HttpPlayerInfoData::getInstance()->requestsUnderWay() == 0 &&
               HttpActivityData::getInstance()->requestsUnderWay() == 0;
    }
    // Until every request of these popups has ended, and then the popups' animations.
    void settled() {
        ASSERT_TRUE(pumpUntil(requestsEnded));
        app->step(0.5);
    }

    // The root with its layers, the lobby's atlases (as the login scene loads them, without
    // hallScene4 when asked) and the recording lobby.
    void openLobby(bool withHallScene4 = true) {
        startAndLoad();
        settle();
        std::vector<std::string> hall = {"hallScene1", "hallScene2", "hallScene3"};
        if (withHallScene4) hall.push_back("hallScene4");
        bool loaded = false;
        root()->loadOnMarker("teenpatti_hall_bg", {{"login", {"login"}}, {"hall", hall}},
                             [&] { loaded = true; });
        ASSERT_TRUE(app->runUntil([&] { return loaded; }, 10));
        settle();
        lobby = RecordingLobby::attach();
    }

    // A guest login against the server, written into the records as the login scene does.
    void login(const std::string& device = "sigin-device") {
        auto service = std::make_shared<com::hall::service::HttpSiginData>();
        Json reply;
        service->callback = [&](const Json& r) { reply = r; };
        service->startLoad(Json{{"onlyID", device}, {"os", "system_android"}}, "guestLogin");
        ASSERT_TRUE(pumpUntil([&] { return service->requestsUnderWay() == 0; }));
        ASSERT_TRUE(reply.is_object());
        const Json& d = reply["data"];
        auto& p = PlayerDataBase::instance();
        p.playerId = com::core::util::memberText(d, "playerId");
        p.playerName = com::core::util::memberText(d, "playerName");
        p.headUrl = com::core::util::memberText(d, "headUrl");
        p.haveMoney = double(com::core::util::memberAmount(d, "haveMoney").value_or(0));
        p.loginDay = com::core::util::memberInt32(d, "loginDay");
        com::core::BaseConfig::loginPriseConfig = com::core::util::memberText(d, "loginPriseConfig");
        server->clearRequests();
        app->step(0.5); // the busy overlay's last frame
    }

    // The logged-in player on the server.
    template <class F> void editPlayer(F f) {
        server->store().write(
            [&](devserver::Store::Data& d) { f(d.players.at(PlayerDataBase::instance().playerId)); });
    }
    // Makes the server report login day L (1..7 due, N + 100 claimed) at the next login.
    void setLoginDay(int L) {
        const int64_t today = server->store().localDay();
        server->store().write([&](devserver::Store::Data& d) {
            for (auto& [id, p] : d.players) {
                p.signDay = L > 100 ? L - 100 : L - 1;
                p.signDate = L > 100 ? today : today - 1;
            }
        });
    }

    int missingTextures() {
        int n = 0;
        for (const auto& line : app->trace())
            if (line.find("missing texture") != std::string::npos) ++n;
        return n;
    }

    template <class T> std::shared_ptr<T> find(const std::string& name) {
        return std::dynamic_pointer_cast<T>(app->find(name));
    }
    // The popup on top of the popup layer, as T.
    template <class T> std::shared_ptr<T> top() {
        auto layer = root()->popupLayer;
        if (layer->numChildren() == 0) return nullptr;
        return std::dynamic_pointer_cast<T>(layer->getChildAt(-1));
    }

    std::shared_ptr<RecordingLobby> lobby;
};

} // namespace sigin_test
