#pragma once

#include "TestClient.h"
#include "devserver/table/MemoryBank.h"
#include "devserver/table/TableServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace tabletest {

class TableTest : public ::testing::Test {
protected:
    asio::io_context io;
    devserver::MemoryBank bank;
    std::unique_ptr<devserver::TableServer> table;
    std::vector<std::unique_ptr<TestClient>> clients;

    void SetUp() override {
        bank.add({"1001", "Carol", "3", 20000, 0, 0, ""});
        bank.add({"1002", "Bob", "1", 20000, 0, 0, ""});
        bank.add({"1003", "Dev", "http://pics/a.png?x=1&y=2", 20000, 0, 0, ""});
        bank.add({"1004", "Broke", "2", 50, 0, 0, ""});
        bank.add({"1005", "Rich", "4", 10000000, 0, 0, ""});
        bank.add({"1006", "Eve", "5", 20000, 0, 0, ""});
        bank.add({"1007", "Last", "0", 100, 0, 0, ""}); // exactly one boot
    }
    void TearDown() override {
        clients.clear();
        table.reset();
    }

    // One bot (seat 0) that always holds a trail of kings, so it never packs before the player's
    // turn, and the real 15 s turn time-out.
    static devserver::RoomConfig timeOutRoom() {
        auto cfg = fast();
        cfg.botCount = 1;
        cfg.turnTimeoutSeconds = 15;
        cfg.botThinkMin = 0.1;
        cfg.botThinkMax = 0.2;
        cfg.deck = [] {
            return std::vector<devserver::Card>{{1, 13}, {1, 2}, {2, 13}, {2, 5}, {3, 13}, {3, 9}};
        };
        return cfg;
    }

    // Every pause a thousand times shorter; turns never time out unless a test says so.
    static devserver::RoomConfig fast() {
        devserver::RoomConfig c;
        c.timeScale = 0.001;
        c.turnTimeoutSeconds = 10000;
        c.seed = 7;
        return c;
    }
    void start(devserver::RoomConfig c) {
        table = std::make_unique<devserver::TableServer>(io, std::move(c), bank);
    }
    TestClient& connect() {
        clients.push_back(std::make_unique<TestClient>(io, table->port()));
        return *clients.back();
    }
    template <typename P> bool run(P&& pred) { return runUntil(io, std::forward<P>(pred)); }
    // Connects, joins and waits for the joiner's own seat.
    TestClient& joined(std::string_view id) {
        TestClient& c = connect();
        c.join(id);
        EXPECT_TRUE(run([&] { return c.has(7); })) << "no seat for " << id;
        return c;
    }
    // Waits for the message with this exact text at or after `from`.
    bool waitText(TestClient& c, const std::string& text, size_t from = 0) {
        return run([&] {
            for (size_t i = from; i < c.msgs.size(); ++i)
                if (c.msgs[i].text() == text) return true;
            return false;
        });
    }
};

} // namespace tabletest
