/*
 * Answers questions about the device (system kind, screen size, keep-awake, identifiers) from one
 * process-wide state, and keeps small string maps in JSON files. Setters change that state and
 * getters read it back. The platform kind and the stored advertising id are worked out on demand,
 * and the kind is then cached. Each store operation loads the whole file afresh and each change
 * writes the whole file back, so objects opened on the same path share the file and no memory.
 */
#include "platform/app/Device.h"

#include "platform/app/Trace.h"
#include "platform/io/Files.h"

#include <SDL.h>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kKeychainFile = ".keychain.json";
constexpr const char* kAdvertisingKey = "advertisingId";

// The member defaults are the start state: reset() assigns a fresh object, so a new field needs a
// default that suits a fresh start.
struct DeviceState {
    // Empty until platformKind() first detects it or setPlatformKind() fixes it.
    std::optional<PlatformKind> kind;
    int width = 0, height = 0;
    bool keepAwake = false;
    std::filesystem::path storage;
    // Tells an empty folder that was given, which means no storage, from no folder given at all.
    bool storageSet = false;
    bool keychainAvailable = true;
    Device::AdvertisingIdMode adMode = Device::AdvertisingIdMode::Stored;
    std::string adValue;
};

DeviceState& state() {
    static DeviceState s;
    return s;
}

std::string lower(std::string s) {
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// ---- Keychain

Keychain::Keychain(std::filesystem::path file) : file_(std::move(file)) {}

// Every failure yields an empty map, so callers cannot tell an unreadable store from an empty one;
// the trace is the only sign.
std::map<std::string, std::string> Keychain::load() const {
    std::map<std::string, std::string> entries;
    // A regular file only, opened without waiting: a FIFO there must not stop the start.
    Files::ReadFailure why = Files::ReadFailure::None;
    auto text = Files::readAll(file_, kMaxFileBytes, &why);
    if (!text) {
        // A missing file is the normal state before the first store, so it is not traced.
        if (why != Files::ReadFailure::Missing)
            trace(std::string("keychain: ") + file_.filename().string() + " " + Files::toString(why) +
                  ", starting afresh");
        return entries;
    }
    // With exceptions turned off, malformed text gives a discarded value. That is not an object
    // either, so the check below catches it together with valid JSON of another shape, such as an
    // array.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        trace("keychain: unreadable file, starting afresh");
        return entries;
    }
    // Entries that are not strings are left out, and so disappear from the file at the next
    // store().
    for (auto& [k, v] : doc.items())
        if (v.is_string()) entries[k] = v.get<std::string>();
    return entries;
}

Keychain::Result Keychain::store(const std::map<std::string, std::string>& entries) {
    std::error_code ec;
    // The error is not looked at here: if the folder cannot be made, opening the temporary file
    // fails and reports it.
    std::filesystem::create_directories(file_.parent_path(), ec);
    Files::clearForFile(file_); // a folder or a link in its place
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : entries)
        doc[k] = v;
    // Invalid UTF-8 is written as the replacement character; the default handler would throw.
    std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    // Private from its first byte: the temporary is made 0600, written, synced, then renamed
    // over the old file, so a crash leaves either the old or the new file whole.
    std::string tmp = file_.string() + ".tmp";
    ::unlink(tmp.c_str());
    // O_EXCL makes the open fail if something stands at that name again after the unlink, a
    // symbolic link included.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        trace(std::string("keychain: cannot write: ") + std::strerror(errno));
        return Result::IoError;
    }
    ::fchmod(fd, 0600); // a umask may have taken the owner's bits away
    std::size_t done = 0;
    bool ok = true;
    // A write may take only part of the data: if 60 of 100 bytes go out, the next pass writes the
    // remaining 40 from offset 60. An interrupted call is simply repeated.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is released even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), file_.c_str()) != 0) {
        trace(std::string("keychain: cannot write: ") + std::strerror(errno));
        ::unlink(tmp.c_str());
        return Result::IoError;
    }
    return Result::Ok;
}

std::optional<std::string> Keychain::read(const std::string& key) const {
    auto entries = load();
    auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    return it->second;
}

Keychain::Result Keychain::add(const std::string& key, const std::string& value) {
    auto entries = load();
    // Returns before any write, so the file is untouched.
    if (entries.count(key)) return Result::Duplicate;
    entries[key] = value;
    return store(entries);
}

Keychain::Result Keychain::update(const std::string& key, const std::string& value) {
    auto entries = load();
    if (!entries.count(key)) return Result::NotFound;
    entries[key] = value;
    return store(entries);
}

Keychain::Result Keychain::remove(const std::string& key) {
    auto entries = load();
    if (!entries.erase(key)) return Result::NotFound;
    return store(entries);
}

// ---- Device

std::string Device::osName() {
    struct utsname u {};
    if (::uname(&u) != 0) return SDL_GetPlatform();
    return std::string(u.sysname) + " " + u.release;
}

// The iOS names are tested first and win over the others. "ios" counts only at the start, since it
// may occur inside another word. For example, "Linux 6.1.0" becomes "linux 6.1.0" and gives
// Android, while "Darwin 23.0" matches nothing and gives Other.
PlatformKind Device::kindFromOsName(std::string_view name) {
    std::string n = lower(std::string(name));
    if (n.find("iphone") != std::string::npos || n.find("ipad") != std::string::npos ||
        n.rfind("ios", 0) == 0)
        return PlatformKind::iOS;
    if (n.find("linux") != std::string::npos || n.find("android") != std::string::npos)
        return PlatformKind::Android;
    return PlatformKind::Other;
}

PlatformKind Device::platformKind() {
    auto& s = state();
    if (!s.kind) s.kind = kindFromOsName(osName());
    return *s.kind;
}

void Device::setPlatformKind(std::optional<PlatformKind> kind) {
    state().kind = kind;
}

void Device::setScreenSize(int width, int height) {
    state().width = width;
    state().height = height;
}
int Device::screenWidth() {
    return state().width;
}
int Device::screenHeight() {
    return state().height;
}

void Device::setKeepAwake(bool on) {
    state().keepAwake = on;
    // The hint covers a video system that starts later; the call one that runs already.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, on ? "0" : "1");
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}
bool Device::keepAwake() {
    return state().keepAwake;
}

std::string Device::newUuid() {
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1) {
        // Without the secure generator there is no identifier worth handing out.
        trace("device: the secure random generator failed");
        return {};
    }
    // Sets the version and variant bits and leaves the other 122 random: 0xAB in byte 6 becomes
    // 0x4B, and 0xFF in byte 8 becomes 0xBF.
    b[6] = (b[6] & 0x0F) | 0x40;
    b[8] = (b[8] & 0x3F) | 0x80;
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Dashes go before bytes 4, 6, 8 and 10, which makes 32 digits and 4 dashes.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 15];
    }
    return out;
}

void Device::setStorageFolder(std::filesystem::path folder) {
    state().storage = std::move(folder);
    state().storageSet = true;
}

namespace {
// The application's storage folder unless one was given here.
std::filesystem::path storage() {
    auto& s = state();
    return s.storageSet ? s.storage : Files::storageDir();
}
} // namespace

std::shared_ptr<Keychain> Device::keychain() {
    auto& s = state();
    auto folder = storage();
    // Checked at each call, so a keychain handed out earlier keeps working after the setting
    // changes.
    if (!s.keychainAvailable || folder.empty()) return nullptr;
    return std::make_shared<Keychain>(folder / kKeychainFile);
}

void Device::setKeychainAvailable(bool available) {
    state().keychainAvailable = available;
}

void Device::setAdvertisingId(AdvertisingIdMode mode, std::string value) {
    state().adMode = mode;
    state().adValue = std::move(value);
}

std::optional<std::string> Device::advertisingId() {
    auto& s = state();
    // The three fixed modes return here without touching storage; only Stored goes on to the file.
    switch (s.adMode) {
    case AdvertisingIdMode::Value:
        return s.adValue;
    case AdvertisingIdMode::Missing:
        return std::nullopt;
    case AdvertisingIdMode::Zeros:
        return std::string(kZeroAdvertisingId);
    case AdvertisingIdMode::Stored:
        break;
    }
    auto folder = storage();
    if (folder.empty()) return std::nullopt;
    // Kept next to the keychain, but not in it: it belongs to the device services.
    Keychain store(folder / ".advertising.json");
    // An id already on disk wins, which keeps it the same from one run to the next.
    if (auto id = store.read(kAdvertisingKey)) return id;
    std::string id = lower(newUuid());
    // The id is handed out only once it is stored; otherwise the next call would make a different
    // one. An empty id means the random generator failed.
    if (id.empty() || store.add(kAdvertisingKey, id) != Keychain::Result::Ok) return std::nullopt;
    return id;
}

// Also forgets the detected platform kind and the given storage folder; files already written
// stay.
void Device::reset() {
    state() = DeviceState{};
}

} // namespace platform
