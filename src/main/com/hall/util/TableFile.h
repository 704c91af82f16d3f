#pragma once

// One stored value per file at the root of the storage folder: "<name>.data". The frame is
// a leading value (3C EC 5F FA), four random 32-bit words, the value in AMF 3 compressed as one
// zlib stream, and four more random words; the random words are new at every write and are
// not checked on reading, nor is the leading value, so files of earlier versions read.
//
// Reading is strict and bounded: a file shorter than 36 bytes or over 1 MiB, a stream that is
// not exactly one zlib stream, inflates past 1 MiB or is followed by other bytes, or bytes
// that are not exactly one AMF 3 value (see Amf3.h) read as nothing, and nothing is written.

#include "com/hall/util/Amf3.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace com::hall::util {

class TableFile {
public:
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;
    static constexpr std::size_t kMaxValueBytes = std::size_t(1) << 20;
    static constexpr std::size_t kHeadBytes = 20, kTailBytes = 16;

    // A fraction in [0, 1); each random word is floor(fraction * (2^32 - 1)).
    using RandomFraction = std::function<double()>;

    explicit TableFile(std::string name);

    // The file's place in the storage folder; nothing for a name that would leave its root.
    std::optional<std::filesystem::path> path() const;
    // The stored value; nothing when the file is missing or is not a well-formed table file.
    std::optional<Amf3Value> loadFromFile() const;
    // Creates or replaces the file, atomically and readable by the app alone. False (traced
    // without contents) when the value cannot be encoded or the file cannot be written.
    bool saveToFile(const Amf3Value& value) const;

    // The frame alone, for tests and fuzzing.
    static std::optional<Amf3Value> decode(std::string_view fileBytes);
    static std::optional<std::string> encode(const Amf3Value& value);
    // At most `limit` bytes of one zlib stream that ends exactly at the end of `in`.
    static std::optional<std::string> inflateExactly(std::string_view in, std::size_t limit);

    // The source of the random words (tests fix it); an empty function restores the run's Random.
    static void setRandom(RandomFraction random);

private:
    std::string name_;
};

} // namespace com::hall::util
