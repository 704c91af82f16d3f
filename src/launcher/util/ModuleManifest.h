#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher::util {

// The list of a module folder's files with their sizes and SHA-256 digests, so that a module file
// is loaded only when it is whole and is the one that was verified. One line a file:
// "<64 lower-case hex digits> <size in bytes> <path relative to the module folder>". The launcher
// writes it from the verified bytes of an update; the build writes the install tree's.
class ModuleManifest {
public:
    static constexpr const char* FILE_NAME = "manifest.sha256";
    static constexpr std::size_t MAX_BYTES = 4u << 20;

    struct Entry {
        std::string path;
        std::uint64_t size = 0;
        std::string sha256;
    };

    enum class Check { Ok, NoManifest, BadManifest, NotListed, NoFile, SizeDiffers, DigestDiffers };

    void add(std::string path, std::string_view bytes);
    std::string text() const;
    const std::vector<Entry>& entries() const { return entries_; }

    // Nothing when a line does not read.
    static std::optional<ModuleManifest> parse(std::string_view text);

    // The file `relativePath` of `moduleDir` against the manifest there: size first, then digest.
    static Check check(const std::filesystem::path& moduleDir, const std::string& relativePath);

private:
    std::vector<Entry> entries_;
};

const char* toString(ModuleManifest::Check check);

} // namespace launcher::util
