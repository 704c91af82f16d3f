/*
 * Checks the scripted peer from both ends: raw bytes go out through a test client, and the peer's
 * line queues, close flags and connection counter are read back. Both ends run on one io_context
 * that runUntil turns, so an expectation about arrived data comes after a wait for it. The cases
 * go from framing, through a client's close, to several connections taken one after another.
 */
#include "TestClient.h"
#include "devserver/table/TableServer.h"

#include <gtest/gtest.h>

using namespace tabletest;

TEST(ScriptedTable, WritesRawBytesAndCollectsTheClientsLines) {
    asio::io_context io;
    devserver::ScriptedTable peer(io);
    TestClient client(io, peer.port());
    ASSERT_TRUE(runUntil(io, [&] { return peer.connected(); }));

    client.sendRaw("2@1001@&\n11@");
    // The frame begun as 11@ is finished only by this write, so the peer has to keep the
    // unfinished tail until its newline comes. The lines it hands out have the newline removed.
    client.sendRaw("@&\n");
    ASSERT_TRUE(runUntil(io, [&] { return peer.lines().size() == 2; }));
    EXPECT_EQ(peer.takeLine(), "2@1001@&");
    EXPECT_EQ(peer.takeLine(), "11@@&");
    EXPECT_EQ(peer.takeLine(), std::nullopt);

    // Two frames in one write, then one split over two writes, then a malformed one.
    EXPECT_TRUE(peer.write("1@#0##[1,2,3,4,5]@&\n7@0,1,a,1,0,0,0@&\n9@0,tr"));
    EXPECT_TRUE(peer.write("ue@&\n"));
    EXPECT_TRUE(peer.write("nonsense@&\n"));
    EXPECT_TRUE(peer.send(2, "0"));
    // Five frames are sent but four are waited for: nonsense has no code before an @, so the
    // client files it under badFrames instead of msgs.
    ASSERT_TRUE(runUntil(io, [&] { return client.msgs.size() == 4; }));
    EXPECT_EQ(client.texts(),
              (std::vector<std::string>{"1@#0##[1,2,3,4,5]", "7@0,1,a,1,0,0,0", "9@0,true", "2@0"}));
    EXPECT_EQ(client.badFrames, std::vector<std::string>{"nonsense"});

    peer.closeClient();
    ASSERT_TRUE(runUntil(io, [&] { return client.closedByPeer; }));
    EXPECT_FALSE(peer.write("x"));
}

TEST(ScriptedTable, SeesTheClientClose) {
    asio::io_context io;
    devserver::ScriptedTable peer(io);
    {
        TestClient client(io, peer.port());
        ASSERT_TRUE(runUntil(io, [&] { return peer.connected(); }));
        client.sendRaw("2@7@&\n");
        ASSERT_TRUE(runUntil(io, [&] { return peer.lines().size() == 1; }));
    }
    ASSERT_TRUE(runUntil(io, [&] { return peer.peerClosed(); }));
    EXPECT_FALSE(peer.connected());
    // The raw bytes, newline included, stay readable after the connection has ended.
    EXPECT_EQ(peer.received(), "2@7@&\n");
}

TEST(ScriptedTable, TakesTheNextConnectionOnceTheLastOneClosedAndKeepsTheirLinesApart) {
    asio::io_context io;
    devserver::ScriptedTable peer(io);
    EXPECT_EQ(peer.connections(), 0u);
    EXPECT_TRUE(peer.lines().empty());
    EXPECT_EQ(peer.takeLine(), std::nullopt);
    {
        TestClient first(io, peer.port());
        ASSERT_TRUE(runUntil(io, [&] { return peer.connected(); }));
        first.sendRaw("2@7@&\n13@@&\n");
        ASSERT_TRUE(runUntil(io, [&] { return peer.lines().size() == 2; }));
    }
    // The client leaves and enters again at once, before the peer has seen the first one close.
    TestClient second(io, peer.port());
    second.sendRaw("2@7@&\n");
    // Without an index the calls refer to the latest connection, so both conditions are needed:
    // until the second one is taken, lines() still means the first one's two lines.
    ASSERT_TRUE(runUntil(io, [&] { return peer.connections() == 2 && peer.lines().size() == 1; }));
    EXPECT_TRUE(peer.peerClosed(0));
    EXPECT_FALSE(peer.peerClosed());
    EXPECT_TRUE(peer.connected());
    EXPECT_EQ(peer.lines(0), (std::vector<std::string>{"2@7@&", "13@@&"}));
    EXPECT_EQ(peer.lines(1), (std::vector<std::string>{"2@7@&"}));
    EXPECT_EQ(peer.received(0), "2@7@&\n13@@&\n");
    EXPECT_EQ(peer.takeLine(), "2@7@&");
    EXPECT_EQ(peer.takeLine(), std::nullopt);
    // Taking from the second connection left the first one's queue alone; its oldest line is still
    // there to take.
    EXPECT_EQ(peer.takeLine(0), "2@7@&");
    EXPECT_TRUE(peer.lines(5).empty());

    EXPECT_TRUE(peer.send(1, "#0##[1,2,3,4,5]"));
    ASSERT_TRUE(runUntil(io, [&] { return second.msgs.size() == 1; }));

    // The peer ends the second connection; a third is taken.
    peer.closeClient();
    ASSERT_TRUE(runUntil(io, [&] { return second.closedByPeer; }));
    EXPECT_FALSE(peer.write("x"));
    TestClient third(io, peer.port());
    ASSERT_TRUE(runUntil(io, [&] { return peer.connections() == 3 && peer.connected(); }));
    EXPECT_FALSE(peer.peerClosed(1)) << "the peer closed it, not the client";
    EXPECT_TRUE(peer.send(2, "0"));
    ASSERT_TRUE(runUntil(io, [&] { return third.msgs.size() == 1; }));
    EXPECT_EQ(third.texts(), std::vector<std::string>{"2@0"});
}
