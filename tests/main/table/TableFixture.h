#pragma once

// The table controller with the test desk, on the manual clock, connected through the real
// connection and socket to a peer on a loopback port of the shared world: a ScriptedTable (raw
// bytes in, the client's lines out) or a TableServer with bots, both run by the client's frames.
// Busy overlay, alerts and toasts go to a recorder here; the root's own are tested with the frame.

#include "TestDeskView.h"
#include "main/World.h"

#include "com/core/PlayerDataBase.h"
#include "com/core/datas/RoomConditionData.h"
#include "com/teenpatti/control/DeskControl.h"
#include "com/teenpatti/control/GameSceneControl.h"
#include "com/teenpatti/control/TableFeedback.h"
#include "com/teenpatti/service/TeenpattiSyncService.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Trace.h"
#include "platform/net/Socket.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace table_test {

using com::teenpatti::control::DeskButton;
using com::teenpatti::control::DeskControl;
using com::teenpatti::control::GameSceneControl;
using com::teenpatti::control::TableFeedback;
using com::teenpatti::control::TableHooks;
using com::teenpatti::service::TeenpattiSyncService;

class RecordingFeedback : public TableFeedback {
public:
    struct Alert {
        std::string text;
        std::function<void()> ok;
        bool ask = false;
    };
    bool busy = false;
    int busyHides = 0;
    std::vector<Alert> alerts; // the last one is the one shown: a new alert replaces the old
    std::vector<std::string> toasts;

    void showBusy() override { busy = true; }
    void hideBusy() override {
        busy = false;
        ++busyHides;
    }
    void alert(const std::string& text, std::function<void()> ok) override {
        alerts.push_back({text, ok, false});
    }
    void ask(const std::string& text, std::function<void()> ok) override {
        alerts.push_back({text, ok, true});
    }
    void toast(const std::string& text) override { toasts.push_back(text); }

    std::string lastAlert() const { return alerts.empty() ? "" : alerts.back().text; }
    // Presses OK on the alert shown; false when it has no action.
    bool pressOk() {
        if (alerts.empty() || !alerts.back().ok) return false;
        auto ok = alerts.back().ok;
        ok();
        return true;
    }
};

class TableTest : public world_test::World {
protected:
    static constexpr const char* kRaises = "[100,200,500,1000,2000]";

    void SetUp() override {
        World::SetUp();
        auto& p = com::core::PlayerDataBase::instance();
        p.playerId = "1001";
        p.playerRoomId = "11";
        p.haveMoney = 20000;
        p.isInGame = true;
        feedback = std::make_shared<RecordingFeedback>();
        TableFeedback::setForTests(feedback);
        TableHooks::resetForTests();
        GameSceneControl::registerTable();
        TableHooks::setLeaveHook([this] { ++leaves; });
        platform::Trace::startCapture();
    }

    void TearDown() override {
        leave();
        TableHooks::resetForTests();
        TableFeedback::setForTests(nullptr);
        TeenpattiSyncService::getInstance().closeSocket();
        platform::Socket::setPolicy(nullptr);
        peer.reset();
        World::TearDown();
        com::core::PlayerDataBase::instance().resetForTests();
        platform::Trace::stopCapture();
    }

    // The room "11" at this address.
    static void room(int port, int64_t basicBit = 100) { world_test::setRoom(port, basicBit); }

    void scripted() {
        peer = std::make_unique<devserver::ScriptedTable>(io);
        room(peer->port());
    }

    // What the table screen does: the desk, its controller, then the connection.
    void enter() {
        view = TestDeskView::create();
        desk = std::static_pointer_cast<DeskControl>(TableHooks::makeController(view));
        feedback->showBusy();
        scene = TableHooks::connect();
        sent = 0;
    }
    // The screen goes away (the desk and the connection's owner with it).
    void leave() {
        scene.reset();
        desk.reset();
        view.reset();
    }

    // Enters and waits for the join at the scripted peer.
    void join() {
        const size_t index = peer->connections();
        enter();
        ASSERT_TRUE(run([&] { return peer->connections() > index && !peer->lines(index).empty(); }))
            << "no join";
        EXPECT_EQ(peer->takeLine(index), "2@1001@&");
    }

    // What the client sent since the last call (a few frames are run for it to arrive).
    std::vector<std::string> sends() {
        for (int i = 0; i < 10; ++i)
            net([] { return false; }, 0.001);
        std::vector<std::string> out;
        while (auto l = peer->takeLine())
            out.push_back(*l);
        return out;
    }

    // Writes bytes to the client and runs until it has read them all (or closed).
    void write(const std::string& bytes) {
        ASSERT_TRUE(peer->write(bytes));
        sent += bytes.size();
        auto& sync = TeenpattiSyncService::getInstance().syncService();
        ASSERT_TRUE(net([&] { return sync.bytesReceived() >= sent || sync.closed(); }))
            << "received " << sync.bytesReceived() << " of " << sent;
    }
    void frame(int code, const std::string& payload) { write(std::to_string(code) + "@" + payload + "@&\n"); }

    // Joined and seated: a snapshot with `others`, then the local seat `local`, then the others'
    // seat-downs are in the snapshot already.
    void seated(int local = 2,
                const std::string& others = "0,2001,Asha,5000,1,2,0,true;4,2002,Bala,7000,0,0,3,true;",
                const std::string& raises = kRaises) {
        join();
        frame(1, others + "#0##" + raises);
        frame(7, std::to_string(local) + ",1001,Carol,20000,3,1,2");
    }

    // Frames until `cond` holds: the peers run on the wall clock (World::pumpUntil).
    bool run(const std::function<bool()>& cond, double seconds = 5) { return pumpUntil(cond, seconds); }
    // Moves only the network (both ends) until `cond` holds: the manual clock and the juggler stand
    // still. The scripted peer does not turn Nagle off, so its small writes may wait for the
    // client's delayed acknowledgement.
    bool net(const std::function<bool()>& cond, double wallSeconds = 10) {
        return netUntil(cond, wallSeconds);
    }
    // Steps the manual clock.
    void step(double seconds) { app->step(seconds); }

    std::unique_ptr<devserver::ScriptedTable> peer;
    std::shared_ptr<RecordingFeedback> feedback;
    std::shared_ptr<TestDeskView> view;
    std::shared_ptr<DeskControl> desk;
    std::shared_ptr<void> scene;
    size_t sent = 0;
    int leaves = 0;
};

} // namespace table_test
