#pragma once

// The table protocol's wire form and field rules, as pure functions: "<code>@<payload>@&\n" both
// ways, "#" between a payload's fields, ";" between records, "," inside a record. Nothing here
// touches a socket, so it is tested and fuzzed on its own.

#include "com/core/util/JsonValue.h"
#include "platform/io/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace com::teenpatti::service {

// Amounts are read as the lobby reads them (com/core/util/JsonValue.h): 0 to 2^53.
using com::core::util::jsonAmount;
using com::core::util::kMaxAmount;
using com::core::util::readAmount;

// An integer: optional blanks (space, tab) around it, an optional sign, decimal digits and an
// optional fraction, which is cut. Nothing else, and within 32 bits.
std::optional<std::int32_t> readInt(std::string_view text);
// A seat number: an integer from 0 to 4.
std::optional<int> readSeat(std::string_view text);
// An amount as decimal text: whole digits when integral, else the shortest decimal that reads
// back to the same value; never an exponent.
std::string amountText(double amount);
// A card text of exactly three "suit,value" cards (a suit that is not empty, an integer value),
// written back with the values as plain integers; anything else gives "" (no faces).
std::string readCards(std::string_view text);

std::vector<std::string_view> splitFields(std::string_view text, char separator);

// One received message: the code field as text and the payload (the second "@" field), both
// decoded (invalid UTF-8 replaced by U+FFFD), and the message's length on the wire.
struct RawMessage {
    std::string code;
    std::string payload;
    std::size_t length = 0;
};

// The text of one message to send, or none when the payload holds "@", "&", CR or LF (it would
// end the message or start another one).
std::optional<std::string> frameText(int code, std::string_view payload);

// Cuts received bytes into messages. Each read is appended; once the buffer holds "@&" anywhere,
// it is cut at every "&" and the bytes after the last one wait for the next read. A piece loses
// one leading LF; a piece without "@" is dropped. A CR is kept.
class MessageSplitter {
public:
    // A message longer than this, complete or still waiting for its "&", ends the connection.
    static constexpr std::size_t kMaxMessage = 64 * 1024;

    // Appends one read and adds its complete messages to `out`, in order. False when a message
    // passes the cap: the messages before it are in `out`, the buffer is emptied.
    bool feed(std::string_view bytes, std::vector<RawMessage>& out);
    std::size_t buffered() const { return buffer_.size(); }
    void clear() { buffer_.clear(); }

private:
    std::string buffer_;
};

} // namespace com::teenpatti::service
