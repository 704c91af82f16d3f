#pragma once
// The table protocol's framing and field rules: "<code>@<payload>@&\n" both ways, "#" between the
// top-level fields of a payload, ";" between records, "," inside a record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace devserver::wire {

struct Message {
    int code = 0;
    std::string payload;
};

std::string frame(int code, std::string_view payload);

// Cuts received bytes into messages as the peer writes them: once "@&" is buffered, the buffer is cut
// at every "&"; a piece loses one leading LF; a piece without "@" or with a code that is not a plain
// decimal number is dropped. The tail after the last "&" waits for more bytes.
class FrameReader {
public:
    explicit FrameReader(size_t maxBuffered = 16 * 1024) : max_(maxBuffered) {}
    // False when more than maxBuffered bytes wait without a terminator (the peer is not speaking
    // this protocol); the buffer is then dropped.
    bool feed(std::string_view bytes, std::vector<Message>& out);
    size_t buffered() const { return buf_.size(); }

private:
    std::string buf_;
    size_t max_;
};

// Strict numbers: an optional "-" and decimal digits, nothing else.
bool parseInt(std::string_view s, int& out);
bool parseInt64(std::string_view s, int64_t& out);
// A decimal amount as the client writes a real: digits, optionally "." and digits. Whole values only.
bool parseWholeAmount(std::string_view s, int64_t& out);

std::vector<std::string_view> split(std::string_view s, char sep);

// A text made safe for one field: the separators and control characters are dropped.
std::string safeField(std::string_view s);
// A head value: "&" travels as "%$"; the other separators are percent-encoded.
std::string safeHead(std::string_view s);

} // namespace devserver::wire
