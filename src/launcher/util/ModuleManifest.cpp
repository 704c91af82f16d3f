/*
 * Builds, reads and applies a text list of files with their sizes and SHA-256 digests. add() and
 * text() make the list from bytes in memory; parse() turns such text back into entries and refuses
 * all of it at the first malformed line. check() loads the manifest, picks the entry, resolves the
 * file inside the folder and has digestOf() compare the size before hashing. The first step that
 * fails decides the Check value returned.
 */
#include "util/ModuleManifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <vector>

#include "platform/crypto/Sha256.h"
#include "platform/io/Files.h"

namespace launcher::util {

namespace fs = std::filesystem;

namespace {

bool lowerHex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Size and digest of a regular file read in blocks; nothing when it cannot be read.
std::optional<std::pair<std::uint64_t, std::string>> digestOf(const fs::path& file,
                                                              std::uint64_t expectedSize, bool& sizeDiffers) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Asked of the open descriptor, so type and size belong to the very file that is read below,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // A wrong size is settled without hashing. The flag lets check() tell it from a read failure,
    // since both return nothing.
    if (static_cast<std::uint64_t>(st.st_size) != expectedSize) {
        ::close(fd);
        sizeDiffers = true;
        return std::nullopt;
    }
    platform::Sha256 hash;
    std::uint64_t total = 0;
    std::vector<char> buf(1 << 16);
    for (;;) {
        ssize_t n = ::read(fd, buf.data(), buf.size());
        // A read broken off by a signal has moved no data, so it is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // Counts what was really read, which differs from st_size when the file grows or shrinks
        // during the loop.
        total += static_cast<std::uint64_t>(n);
        hash.update(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    }
    ::close(fd);
    return std::make_pair(total, hash.hexDigest());
}

} // namespace

void ModuleManifest::add(std::string path, std::string_view bytes) {
    entries_.push_back({std::move(path), bytes.size(), platform::sha256Hex(bytes)});
}

std::string ModuleManifest::text() const {
    std::string out;
    for (const auto& e : entries_)
        out += e.sha256 + " " + std::to_string(e.size) + " " + e.path + "\n";
    return out;
}

std::optional<ModuleManifest> ModuleManifest::parse(std::string_view text) {
    ModuleManifest m;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt; // cut short
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // 68 is the shortest possible line: 64 digits, a space, one size digit, a space and one
        // path character. Testing it first also keeps line[64] in range.
        if (line.size() < 68 || line[64] != ' ' || !lowerHex(line.substr(0, 64))) return std::nullopt;
        std::string_view rest = line.substr(65);
        // Only the first space ends the size, so a path may itself contain spaces.
        const std::size_t gap = rest.find(' ');
        if (gap == std::string_view::npos || gap == 0 || gap + 1 >= rest.size()) return std::nullopt;
        Entry e;
        auto [p, ec] = std::from_chars(rest.data(), rest.data() + gap, e.size);
        // The number must fill its whole field: "12x" stops early and is refused, as is a value
        // too large for 64 bits.
        if (ec != std::errc() || p != rest.data() + gap) return std::nullopt;
        e.sha256 = std::string(line.substr(0, 64));
        e.path = std::string(rest.substr(gap + 1));
        m.entries_.push_back(std::move(e));
    }
    return m;
}

ModuleManifest::Check ModuleManifest::check(const fs::path& moduleDir, const std::string& relativePath) {
    const fs::path manifestFile = moduleDir / FILE_NAME;
    if (!platform::Files::exists(manifestFile)) return Check::NoManifest;
    auto text = platform::Files::readAll(manifestFile, MAX_BYTES);
    // A manifest that cannot be read and one that does not parse both end as BadManifest; empty
    // text parses to no entries and so ends as NotListed.
    auto manifest = text ? parse(*text) : std::nullopt;
    if (!manifest) return Check::BadManifest;
    const Entry* entry = nullptr;
    // The loop runs to the end, so when a path is listed twice the last entry counts.
    for (const auto& e : manifest->entries())
        if (e.path == relativePath) entry = &e;
    if (!entry) return Check::NotListed;
    auto file = platform::Files::joinInside(moduleDir, relativePath);
    if (!file || !platform::Files::isFile(*file)) return Check::NoFile;
    bool sizeDiffers = false;
    auto digest = digestOf(*file, entry->size, sizeDiffers);
    if (sizeDiffers) return Check::SizeDiffers;
    if (!digest) return Check::NoFile;
    if (digest->first != entry->size) return Check::SizeDiffers; // changed while it was read
    return digest->second == entry->sha256 ? Check::Ok : Check::DigestDiffers;
}

const char* toString(ModuleManifest::Check check) {
    switch (check) {
    case ModuleManifest::Check::Ok:
        return "ok";
    case ModuleManifest::Check::NoManifest:
        return "no manifest";
    case ModuleManifest::Check::BadManifest:
        return "manifest unreadable";
    case ModuleManifest::Check::NotListed:
        return "not in the manifest";
    case ModuleManifest::Check::NoFile:
        return "file unreadable";
    case ModuleManifest::Check::SizeDiffers:
        return "size differs from the manifest";
    case ModuleManifest::Check::DigestDiffers:
        return "digest differs from the manifest";
    }
    return "?";
}

} // namespace launcher::util
