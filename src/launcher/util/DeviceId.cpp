/*
 * Chooses the device id for this run and writes it with the os tag into the player record.
 * generateOnlyID picks the source by platform and falls back on storedId, which reads the id file
 * or makes a new one. The result is about lasting, not success: on iOS and Android an id is set
 * even when false comes back.
 */
#include "util/DeviceId.h"

#include <cctype>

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

// Only ever lowers kept, so the caller must start it at true.
std::string DeviceId::storedId(bool& kept) {
    auto path = platform::Files::storagePath(STORED_FILE);
    if (!path) {
        kept = false;
        return Device::newUuid();
    }
    if (auto text = platform::Files::readAll(*path, 256)) {
        std::string id = *text;
        // The file ends in a newline, which would make the length 37 and fail the form test. Text
        // that still fails is replaced below by a new id.
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back())))
            id.pop_back();
        if (wellFormed(id) && usable(id)) return id;
    }
    std::string id = Device::newUuid();
    platform::trace("device id: made a stored id");
    // Mode 0600 lets only the file's owner read and write it. A failed write still returns the id,
    // for this run alone.
    if (!platform::Files::write(*path, id + "\n", 0600)) {
        platform::trace("device id: cannot keep the stored id");
        kept = false;
    }
    return id;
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
        std::string id = Device::newUuid();
        // An entry that exists with an unusable value is updated; an absent one is added.
        auto result = value ? keychain->update(KEYCHAIN_KEY, id) : keychain->add(KEYCHAIN_KEY, id);
        if (result != platform::Keychain::Result::Ok) {
            platform::trace("device id: the keychain refused the new id");
            // The id just made is dropped for the one in the file, so that repeated refusals still
            // give the same id at each start.
            p.onlyID = storedId(kept);
            return kept;
        }
        platform::trace("add uuid");
        p.onlyID = id;
        return true;
    }
    case platform::PlatformKind::Android: {
        p.os = PlayerDataBase::SYSTEM_ANDROID;
        // An id chosen earlier wins, so the guest account stays the same.
        if (auto path = platform::Files::storagePath(STORED_FILE); path && platform::Files::exists(*path)) {
            // If the file is there but malformed, storedId replaces it; the advertising id is not
            // asked.
            p.onlyID = storedId(kept);
            return kept;
        }
        auto ad = Device::advertisingId();
        if (ad && usable(*ad)) {
            // Kept, so that a later reset or limit of the advertising id keeps the account.
            p.onlyID = *ad;
            auto path = platform::Files::storagePath(STORED_FILE);
            // Another form is not stored: storedId would reject it at the next start and put a
            // random id in its place.
            if (wellFormed(*ad) && path) platform::Files::write(*path, *ad + "\n", 0600);
            return true;
        }
        platform::trace(ad ? "device id: advertising id not usable" : "device id: not_support");
        p.onlyID = storedId(kept);
        return kept;
    }
    case platform::PlatformKind::Other:
        // No id is made here, so there is none to lose.
        return true;
    }
    return true;
}

} // namespace launcher::util
