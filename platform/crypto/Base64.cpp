/*
 * Converts between bytes and Base64 text by shifting bits through a 32-bit word. Encoding takes
 * three bytes at a time and pads the remainder; decoding adds six bits per character to an
 * accumulator and emits a byte whenever eight have gathered. value() is the inverse of kAlphabet,
 * so the two must change together.
 */
#include "platform/crypto/Base64.h"

namespace platform {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::string base64Encode(std::span<const std::uint8_t> b) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((b.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
    for (; i + 2 < b.size(); i += 3) {
        std::uint32_t v = (std::uint32_t(b[i]) << 16) | (std::uint32_t(b[i + 1]) << 8) | b[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i + 1 == b.size()) {
        // The missing low bits are zero: the byte 0x41 gives the indices 16 and 16, hence "QQ==".
        std::uint32_t v = std::uint32_t(b[i]) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == b.size()) {
        std::uint32_t v = (std::uint32_t(b[i]) << 16) | (std::uint32_t(b[i + 1]) << 8);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string base64Encode(std::string_view bytes) {
    return base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    std::size_t pad = 0;
    // Strips two signs at most; a third stays in the body, where value() refuses it.
    while (pad < text.size() && pad < 2 && text[text.size() - 1 - pad] == '=')
        ++pad;
    std::string_view body = text.substr(0, text.size() - pad);
    // Padding, when present, must complete the last group of four.
    if (pad && text.size() % 4 != 0) return std::nullopt;
    // One leftover character holds six bits, too few for a byte.
    if (body.size() % 4 == 1) return std::nullopt;

    std::vector<std::uint8_t> out;
    out.reserve(body.size() / 4 * 3 + 2);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : body) {
        int v = value(c);
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(std::uint8_t(acc >> bits));
            // Keeps only the bits not yet emitted, which the check after the loop relies on: "QQ"
            // yields 0x41 and leaves 0, while "QR" leaves 1 and is refused.
            acc &= (1u << bits) - 1;
        }
    }
    if (acc != 0) return std::nullopt; // stray bits: not what an encoder writes
    return out;
}

} // namespace platform
