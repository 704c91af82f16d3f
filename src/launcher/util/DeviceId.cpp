#include "util/DeviceId.h"

#include <cctype>
#include <filesystem>
#include <optional>

#include "com/core/PlayerDataBase.h"
#include "platform/app/Device.h"
#include "platform/app/Trace.h"
#include "platform/io/Files.h"

namespace launcher::util {

using com::core::PlayerDataBase;
using platform::Device;

bool DeviceId::usable(const std::string& id) {
    if (id.empty() || id == NOT_SUPPORT) return false;
    return id.find_first_not_of("0-") != std::string::npos;
}

bool DeviceId::wellFormed(const std::string& id) {
    // The fixed length comes first, so the four dash positions split the text into groups of 8, 4,
    // 4, 4 and 12.
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

namespace {
// The id kept in storage/device-id when it reads as one; *present says whether anything stands
// there at all, *why what is wrong with it.
std::optional<std::string> readStored(bool& present, std::string& why) {
    present = false;
    const auto& dir = platform::Files::storageDir();
    if (dir.empty()) return std::nullopt;
    std::error_code ec;
    present = std::filesystem::symlink_status(dir / DeviceId::STORED_FILE, ec).type() !=
              std::filesystem::file_type::not_found;
    if (!present) return std::nullopt;
    auto path = platform::Files::storagePath(DeviceId::STORED_FILE);
    if (!path) {
        why = "a link out of storage";
        return std::nullopt;
    }
    platform::Files::ReadFailure failure = platform::Files::ReadFailure::None;
    auto text = platform::Files::readAll(*path, 256, &failure);
    if (!text) {
        why = platform::Files::toString(failure);
        return std::nullopt;
    }
    std::string id = *text;
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back())))
        id.pop_back();
    if (DeviceId::wellFormed(id) && DeviceId::usable(id)) return id;
    why = "not an id";
    return std::nullopt;
}

bool writeStored(const std::string& id) {
    auto path = platform::Files::ownedStoragePath(DeviceId::STORED_FILE); // a folder or a link there goes
    if (path && platform::Files::write(*path, id + "\n", 0600)) return true;
    platform::trace("device id: cannot keep the stored id");
    return false;
}

// A new guest identity: the trace says so (never the id), since an earlier one is not reached again.
std::string madeId(bool& kept, const std::string& reason) {
    std::string id = Device::newUuid();
    platform::trace("device id: a new id was made (" + reason + ")");
    if (!writeStored(id)) kept = false;
    return id;
}
} // namespace

std::string DeviceId::storedId(bool& kept) {
    bool present = false;
    std::string why;
    if (auto id = readStored(present, why)) return *id;
    if (present) platform::trace("device id: the stored id does not read (" + why + ")");
    return madeId(kept, present ? "the stored one does not read" : "none was stored");
}

bool DeviceId::generateOnlyID() {
    PlayerDataBase& p = PlayerDataBase::instance();
    bool kept = true;
    switch (Device::platformKind()) {
    case platform::PlatformKind::iOS: {
        p.os = PlayerDataBase::SYSTEM_IOS;
        auto keychain = Device::keychain();
        if (!keychain) {
            platform::trace("device id: no keychain");
            p.onlyID = storedId(kept);
            return kept;
        }
        auto value = keychain->read(KEYCHAIN_KEY);
        if (value && usable(*value)) {
            platform::trace("exit demo key");
            p.onlyID = *value;
            return true;
        }
        platform::trace("not exit uuid in device");
        // The copy kept in storage when the keychain once refused it, before a new one.
        bool present = false;
        std::string why;
        auto stored = readStored(present, why);
        std::string id = stored ? *stored : Device::newUuid();
        platform::trace(stored ? "device id: taken again from the stored copy"
                               : "device id: a new id was made");
        auto result = value ? keychain->update(KEYCHAIN_KEY, id) : keychain->add(KEYCHAIN_KEY, id);
        if (result != platform::Keychain::Result::Ok) {
            platform::trace("device id: the keychain refused the id");
            p.onlyID = stored ? id : storedId(kept);
            return kept;
        }
        platform::trace("add uuid");
        p.onlyID = id;
        return true;
    }
    case platform::PlatformKind::Android: {
        p.os = PlayerDataBase::SYSTEM_ANDROID;
        // An id chosen earlier wins, so the guest account stays the same.
        bool present = false;
        std::string why;
        if (auto stored = readStored(present, why)) {
            p.onlyID = *stored;
            return true;
        }
        if (present) platform::trace("device id: the stored id does not read (" + why + ")");
        auto ad = Device::advertisingId();
        if (ad && usable(*ad)) {
            // Kept, so that a later reset or limit of the advertising id keeps the account; a
            // damaged stored copy is the advertising id it was taken from.
            if (present) platform::trace("device id: taken again from the advertising id");
            p.onlyID = *ad;
            if (wellFormed(*ad)) writeStored(*ad);
            return true;
        }
        platform::trace(ad ? "device id: advertising id not usable" : "device id: not_support");
        p.onlyID = madeId(kept, present ? "the stored one does not read" : "none was stored");
        return kept;
    }
    case platform::PlatformKind::Other:
        return true;
    }
    return true;
}

} // namespace launcher::util
