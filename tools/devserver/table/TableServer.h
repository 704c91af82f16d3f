#pragma once
// A table server for one stake room: the table game (TableGame) on 127.0.0.1 only, the text
// protocol "<code>@<payload>@&\n" both ways, one connection a player. Everything runs on the
// io_context it is given, which the caller runs on one thread.

#include "devserver/table/TableGame.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <asio.hpp>

namespace devserver {

class TableServer {
public:
    // Binds 127.0.0.1:config.port at once (throws std::system_error when it cannot) and accepts
    // connections as soon as the io_context runs.
    TableServer(asio::io_context& io, RoomConfig config, Bank& bank);
    ~TableServer();
    TableServer(const TableServer&) = delete;
    TableServer& operator=(const TableServer&) = delete;

    uint16_t port() const;
    const RoomConfig& config() const;
    TableStats stats() const;

    // Closes the listener and every connection and cancels every timer. A hand in play is called off
    // and the players get their bets of it back (recorded in the coin history). Safe to call twice;
    // the destructor calls it, so the Bank must outlive the table.
    void stop();

private:
    class Impl;
    std::shared_ptr<Impl> impl_;
};

// A scripted peer for tests of the client: accepts one connection at a time on 127.0.0.1 (the next
// once the last one has closed, as when the client leaves a table and enters again), writes
// whatever bytes the test gives it, and collects what the client sends as lines (split at LF), each
// connection apart. Without an index, the calls below are about the newest connection.
class ScriptedTable {
public:
    explicit ScriptedTable(asio::io_context& io, uint16_t port = 0);
    ~ScriptedTable();
    ScriptedTable(const ScriptedTable&) = delete;
    ScriptedTable& operator=(const ScriptedTable&) = delete;

    uint16_t port() const;
    size_t connections() const; // accepted so far; connection indexes count from 0
    bool connected() const;     // a client is connected and has not closed
    bool peerClosed() const;    // the client connected and then closed (or the link failed)
    bool peerClosed(size_t connection) const;

    // Writes raw bytes at once (blocking; loopback) to the open connection. False when there is none
    // or the write failed. Several frames in one call, a frame split over calls, malformed bytes: all
    // as given.
    bool write(std::string_view bytes);
    // Writes one frame: code "@" payload "@&\n".
    bool send(int code, std::string_view payload);

    // Every complete line received, without its LF, oldest first; takeLine hands out the oldest one
    // not handed out yet. An index that was never accepted has no lines.
    const std::vector<std::string>& lines() const;
    const std::vector<std::string>& lines(size_t connection) const;
    std::optional<std::string> takeLine();
    std::optional<std::string> takeLine(size_t connection);
    std::string received() const; // every byte received, as is
    std::string received(size_t connection) const;

    void closeClient(); // the server side ends the open connection; the next one is accepted
    void stop();        // closes the connection and the listener

private:
    class Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace devserver
