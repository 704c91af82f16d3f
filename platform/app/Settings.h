#pragma once

#include "platform/Export.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PLATFORM_API platform {

struct SettingsLoad;

// The keys and hosts this build runs with, from "settings.json" at the root of the
// install tree. None of them is ever a literal in the code, and none is traced.
struct Settings {
    std::string requestSigningKey;                  // 32 lower-case hexadecimal characters
    std::string updatePublicKey;                    // Base64 of the 32-byte Ed25519 public key
    std::vector<std::uint8_t> updatePublicKeyBytes; // the same, decoded
    std::string analyticsKey;                       // 20 upper-case letters and digits
    std::string assetHost;                          // scheme, host and port: "http://127.0.0.1:9001"

    static constexpr const char* kFileName = "settings.json";

    // Reads installRoot/settings.json.
    static SettingsLoad load(const std::filesystem::path& installRoot);
    // Reads settings.json of Files::installDir().
    static SettingsLoad loadInstalled();
    static SettingsLoad parse(std::string_view text);

    // The settings of this run, shared by the launcher and the module (empty until set).
    static const Settings& current();
    static void setCurrent(Settings settings);
};

// Either settings that passed every check, or every problem found (never the values).
struct SettingsLoad {
    std::optional<Settings> settings;
    std::vector<std::string> errors;

    explicit operator bool() const { return settings.has_value(); }
    std::string message() const; // the errors on one line, for the trace or an alert
};

} // namespace platform
