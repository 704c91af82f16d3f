#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace launcher::util {

// Whether a folder of the storage can take what is about to be written there: it is made when
// missing, a small file is created in it and removed again, and, when the size is known, the
// file system has room for it.
class StorageCheck {
public:
    static constexpr const char* PROBE_FILE = ".storage-probe";
    // Room kept on top of the files themselves (the manifest, folder blocks).
    static constexpr std::uint64_t MARGIN_BYTES = 1u << 20;

    // bytes 0: the size is not known. *why says what failed.
    static bool canTake(const std::filesystem::path& folder, std::uint64_t bytes, std::string* why = nullptr);

    // The room left for this process; nothing when the system does not say.
    static std::optional<std::uint64_t> availableBytes(const std::filesystem::path& folder);
    // Tests: the room the system reports (nothing: ask the system).
    static void setAvailableBytesForTests(std::optional<std::uint64_t> bytes);
};

} // namespace launcher::util
