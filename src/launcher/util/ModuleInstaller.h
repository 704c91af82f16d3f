#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace launcher::util {

// Unpacks a verified module archive (bytes in memory) into the module folder of the storage
// folder. Every entry name must stay inside the module folder; one bad name, a symbolic link,
// an entry named like the archive itself, or too many or too large entries, and nothing is
// unpacked. Files are first written whole into a staging folder beside the module folder and
// then renamed into place, the manifest of their digests (taken from the bytes in memory) and
// "config.xml" last: an interrupted update leaves the old version file, so the next start simply
// tries again. An archive's own manifest is not unpacked.
class ModuleInstaller {
public:
    enum class Result { Ok, Unreadable, BadName, WriteFailed };

    static constexpr std::size_t MAX_ENTRIES = 10000;
    static constexpr std::uint64_t MAX_TOTAL_BYTES = 512ull << 20;

    // moduleDir: storage "assets/Dravik_main"; archiveName: "Dravik_main.zip".
    static Result install(const std::string& bytes, const std::filesystem::path& moduleDir,
                          const std::string& archiveName, std::string* detail = nullptr);

    // The sum of the entries' declared sizes; nothing when the archive does not read.
    static std::optional<std::uint64_t> unpackedBytes(const std::string& bytes);
    // The contents of one file entry ("config.xml"); nothing when the archive or the entry does
    // not read.
    static std::optional<std::string> entryText(const std::string& bytes, std::string_view name);

    // The name test of the unpacker (the zip reader's test, plus control characters).
    static bool acceptableName(const std::string& name, const std::string& archiveName);
    // Leftovers of an interrupted unpack.
    static void removeStaging(const std::filesystem::path& moduleDir);
    static std::filesystem::path stagingDir(const std::filesystem::path& moduleDir);
};

const char* toString(ModuleInstaller::Result r);

} // namespace launcher::util
