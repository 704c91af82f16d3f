#pragma once

#include "platform/Export.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PLATFORM_API platform {

struct ZipEntry {
    std::string name;       // as stored, "/" separated (UTF-8)
    bool isDir = false;     // the name ends in "/"
    std::uint64_t size = 0; // uncompressed, as declared
    std::uint64_t compressedSize = 0;
    bool safeName = false; // ZipReader::isSafeName(name)
    bool isLink = false;   // a symbolic link (its Unix mode says so); its contents are the target
};

struct ZipLimits {
    std::size_t maxEntries = 10000;
    std::uint64_t maxTotalBytes = 512ull << 20; // sum of the uncompressed sizes
};

// A zip archive read from memory with libzip. Contents are checked against the
// declared sizes and CRCs, so an archive cannot unpack to more than it claims.
class ZipReader {
public:
    // nullopt when the bytes are no readable archive or break a limit; *error says why.
    static std::optional<ZipReader> open(std::string bytes, const ZipLimits& limits = {},
                                         std::string* error = nullptr);

    const std::vector<ZipEntry>& entries() const { return entries_; }
    // The contents of entries()[i] (empty for a folder); nullopt on a damaged entry.
    std::optional<std::string> read(std::size_t i, std::string* error = nullptr) const;
    std::optional<std::string> read(std::string_view name, std::string* error = nullptr) const;

    // A relative path that stays where it is unpacked: not empty, no leading "/", no
    // backslash, no colon (drive letters), no NUL, no empty, "." or ".." segment (a
    // final "/" for a folder is fine).
    static bool isSafeName(std::string_view name);
    bool allNamesSafe() const;

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

private:
    struct Impl;
    explicit ZipReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::vector<ZipEntry> entries_;
};

// Builds an archive in memory (tools and tests: update archives, fixtures). Names are
// stored as given, unchecked, so that tests can build hostile archives.
class ZipWriter {
public:
    void addDir(std::string name); // a "/" is appended when missing
    void addFile(std::string name, std::string contents, bool compress = true);
    // A symbolic link to `target`, as an archiver on Unix stores one.
    void addLink(std::string name, std::string target);
    // The archive's bytes; nullopt when libzip refuses.
    std::optional<std::string> finish();

private:
    struct Item {
        std::string name, contents;
        bool dir, compress, link = false;
    };
    std::vector<Item> items_;
};

} // namespace platform
