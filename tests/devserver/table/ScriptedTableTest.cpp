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
    EXPECT_EQ(peer.received(), "2@7@&\n");
}
