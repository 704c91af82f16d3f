/*
 * Turns one AMF 3 value into a framed, compressed byte string and back, and moves it between
 * memory and a file in the storage folder. A save runs encode() first and writes only what it
 * returns; a load reads the bytes and gives them to decode(), which cuts the frame off by length
 * alone and passes the middle to inflateExactly(). Refusals come back as an empty optional or as
 * false. The source of the random words is one static shared by every TableFile, so setRandom()
 * changes all later saves.
 */
#include "com/hall/util/TableFile.h"

#include "com/core/util/Random.h"
#include "platform/app/Trace.h"
#include "platform/io/Files.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace com::hall::util {

namespace {
constexpr std::uint8_t kLeading[4] = {0x3C, 0xEC, 0x5F, 0xFA};

TableFile::RandomFraction& randomSource() {
    static TableFile::RandomFraction source;
    return source;
}

// A word from 0 to 2^32 - 2, whatever the source gives.
std::uint32_t randomWord() {
    double f = randomSource() ? randomSource()() : com::core::util::Random::random();
    // Written as negations so that NaN, which fails every comparison, also falls back to 0.
    if (!(f >= 0) || !(f < 1)) f = 0;
    // A fraction of 0.5 gives 2147483647.5, floored to 2147483647.
    return std::uint32_t(std::floor(f * 4294967295.0));
}

void putWord(std::string& out, std::uint32_t w) {
    // High byte first on any platform: 0x01020304 goes out as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((w >> shift) & 0xFF);
}

void putRandomWords(std::string& out) {
    for (int i = 0; i < 4; ++i)
        putWord(out, randomWord());
}
} // namespace

TableFile::TableFile(std::string name) : name_(std::move(name)) {}

std::optional<std::filesystem::path> TableFile::path() const {
    if (name_.empty() || name_.find('/') != std::string::npos) return std::nullopt;
    return platform::Files::storagePath(name_ + ".data");
}

std::optional<std::string> TableFile::inflateExactly(std::string_view in, std::size_t limit) {
    if (in.empty() || in.size() > kMaxFileBytes) return std::nullopt;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = uInt(in.size());
    std::string out;
    char buffer[16384];
    int rc = Z_OK;
    bool ok = true;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Fresh room at every turn: a buffer error means the input ended inside the stream.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            ok = false;
            break;
        }
        std::size_t got = sizeof buffer - zs.avail_out;
        // Checked before the append, so the output never grows past the limit however far the
        // stream would expand.
        if (out.size() + got > limit) {
            ok = false;
            break;
        }
        out.append(buffer, got);
    }
    // Input left over after the stream's end makes the whole input invalid.
    ok = ok && zs.avail_in == 0;
    // Both ways out of the loop come through here, so zlib's state is freed on failure too.
    inflateEnd(&zs);
    if (!ok) return std::nullopt;
    return out;
}

std::optional<Amf3Value> TableFile::decode(std::string_view bytes) {
    // Exactly 36 bytes pass this test but leave an empty body, which inflateExactly() refuses.
    if (bytes.size() < kHeadBytes + kTailBytes || bytes.size() > kMaxFileBytes) return std::nullopt;
    auto body = bytes.substr(kHeadBytes, bytes.size() - kHeadBytes - kTailBytes);
    auto plain = inflateExactly(body, kMaxValueBytes);
    if (!plain) return std::nullopt;
    return amf3Decode(*plain);
}

std::optional<std::string> TableFile::encode(const Amf3Value& value) {
    auto plain = amf3Encode(value);
    if (!plain || plain->size() > kMaxValueBytes) return std::nullopt;
    // compressBound() gives the worst case, so the buffer is large enough; compress2() then
    // overwrites packedSize with the length really used, and the resize below cuts the string to
    // it.
    uLongf packedSize = compressBound(uLong(plain->size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(plain->data()), uLong(plain->size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    packed.resize(packedSize);
    std::string out(reinterpret_cast<const char*>(kLeading), sizeof kLeading);
    putRandomWords(out);
    out += packed;
    putRandomWords(out);
    // A value just under its own limit that hardly compresses can pass the file limit once the 36
    // frame bytes are added.
    if (out.size() > kMaxFileBytes) return std::nullopt; // it would not read back
    return out;
}

std::optional<Amf3Value> TableFile::loadFromFile() const {
    auto p = path();
    if (!p || !platform::Files::isFile(*p)) return std::nullopt;
    auto bytes = platform::Files::readAll(*p, kMaxFileBytes);
    if (!bytes) {
        platform::trace("TableFile: " + name_ + ".data is unreadable or over 1 MiB");
        return std::nullopt;
    }
    auto value = decode(*bytes);
    if (!value) platform::trace("TableFile: " + name_ + ".data is not a table file; left as it is");
    return value;
}

bool TableFile::saveToFile(const Amf3Value& value) const {
    auto p = path();
    auto bytes = encode(value);
    if (!p || !bytes) {
        platform::trace("TableFile: " + name_ + ".data: the value cannot be stored");
        return false;
    }
    if (!platform::Files::write(*p, *bytes, 0600)) {
        platform::trace("TableFile: " + name_ + ".data could not be written");
        return false;
    }
    return true;
}

void TableFile::setRandom(RandomFraction random) {
    randomSource() = std::move(random);
}

} // namespace com::hall::util
