#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace PLATFORM_API platform {

enum class PlatformKind { iOS, Android, Other };

// A small private key-value store standing in for the device keychain: one JSON file,
// mode 0600, replaced whole through a temporary file and a rename on every change.
class Keychain {
public:
    enum class Result { Ok, Duplicate, NotFound, IoError };

    // A keychain is a few ids; a larger file is not ours.
    static constexpr std::size_t kMaxFileBytes = 64u << 10;

    explicit Keychain(std::filesystem::path file);

    // No value when the key is absent (or the file cannot be read).
    std::optional<std::string> read(const std::string& key) const;
    // Duplicate when the key is already there (the old value stays).
    Result add(const std::string& key, const std::string& value);
    Result update(const std::string& key, const std::string& value);
    Result remove(const std::string& key);

    const std::filesystem::path& file() const { return file_; }

private:
    std::map<std::string, std::string> load() const;
    Result store(const std::map<std::string, std::string>& entries);
    std::filesystem::path file_;
};

// What the device is and what it offers. Everything here runs on the frame thread.
class Device {
public:
    // The system name the platform kind is told from ("Linux 6.1.0" on the desktop).
    static std::string osName();
    // iOS when the name says so; a name containing "Linux" (or "Android") is Android.
    static PlatformKind kindFromOsName(std::string_view osName);
    static PlatformKind platformKind();
    // Tests (and ports) fix the kind; no value goes back to detection.
    static void setPlatformKind(std::optional<PlatformKind> kind);

    // The full-screen size in pixels, set by the application when its window exists.
    static void setScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();

    // Keeps the screen on while the app runs.
    static void setKeepAwake(bool on);
    static bool keepAwake();

    // A random identifier from the system's secure generator: 36 characters, upper-case
    // hexadecimal in groups of 8-4-4-4-12 (version 4 layout).
    static std::string newUuid();

    // The keychain lives in the storage folder (Files::storageDir() unless one is given
    // here; an empty one here means none); without one there is no keychain.
    static void setStorageFolder(std::filesystem::path folder);
    static std::shared_ptr<Keychain> keychain();
    // Tests: a device whose services offer no keychain.
    static void setKeychainAvailable(bool available);

    // The advertising id: no value when the device services are not there (the caller
    // then says "not_support"). By default a random id made once per install and kept in
    // the storage folder; tests set a value, nothing, or the all-zero id of a device that
    // limits ad tracking.
    enum class AdvertisingIdMode { Stored, Value, Missing, Zeros };
    static void setAdvertisingId(AdvertisingIdMode mode, std::string value = {});
    static std::optional<std::string> advertisingId();
    static constexpr const char* kZeroAdvertisingId = "00000000-0000-0000-0000-000000000000";

    // Back to the start state (tests).
    static void reset();
};

} // namespace platform
