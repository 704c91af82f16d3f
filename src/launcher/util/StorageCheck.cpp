/*
 * Tests a folder by really using it: canTake() makes it, writes and removes a probe file, then
 * compares the free room with the size asked for. The first failure ends the check with its
 * reason, while room the system cannot report counts as enough. A value set for tests replaces the
 * system's answer until it is cleared.
 */
#include "util/StorageCheck.h"

#include "platform/io/Files.h"

namespace launcher::util {

namespace fs = std::filesystem;
using platform::Files;

namespace {
std::optional<std::uint64_t>& availableOverride() {
    static std::optional<std::uint64_t> bytes;
    return bytes;
}
} // namespace

void StorageCheck::setAvailableBytesForTests(std::optional<std::uint64_t> bytes) {
    availableOverride() = bytes;
}

std::optional<std::uint64_t> StorageCheck::availableBytes(const fs::path& folder) {
    if (availableOverride()) return availableOverride();
    std::error_code ec;
    const auto info = fs::space(folder, ec);
    // fs::space() marks a figure it cannot give as -1 cast to the unsigned type, which would
    // otherwise read as enormous room.
    if (ec || info.available == static_cast<std::uintmax_t>(-1)) return std::nullopt;
    return static_cast<std::uint64_t>(info.available);
}

bool StorageCheck::canTake(const fs::path& folder, std::uint64_t bytes, std::string* why) {
    auto say = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    if (!Files::makeDirs(folder)) return say("cannot make " + folder.string());
    const fs::path probe = folder / PROBE_FILE;
    if (!Files::write(probe, "probe\n")) return say("cannot write in " + folder.string());
    if (!Files::remove(probe)) return say("cannot remove a file in " + folder.string());
    if (bytes == 0) return true;
    const auto room = availableBytes(folder);
    // For 5000000 bytes, 6048576 must be free (5000000 + 1048576).
    if (room && *room < bytes + MARGIN_BYTES)
        return say(std::to_string(bytes) + " bytes needed, " + std::to_string(*room) + " free");
    return true;
}

} // namespace launcher::util
