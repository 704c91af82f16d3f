#pragma once

#include <string>

namespace launcher::util {

// The device id and os tag, written into the player record. iOS: the keychain entry "uuid"
// (made when absent). Android: the advertising id. When the device gives no usable id (none,
// "not_support", all zeros, or a keychain write that fails) a random id of the same form is made
// once and kept in the storage folder, so one device keeps one guest account and no two devices
// share one. A stored copy that does not read (damaged, a folder, a FIFO, a link out of storage)
// gives way to the other copy (the advertising id, the keychain) before a new id is made; a new
// id is traced as such (never the id itself). Other systems leave both empty.
class DeviceId {
public:
    static constexpr const char* KEYCHAIN_KEY = "uuid";
    static constexpr const char* NOT_SUPPORT = "not_support";
    static constexpr const char* STORED_FILE = "device-id";

    // False when the id of this run is one made now that the device cannot keep (the storage
    // folder cannot be written): the next start would make another, and the guest account with it.
    static bool generateOnlyID();

    // Not empty, not "not_support", not made of zeros and dashes only.
    static bool usable(const std::string& id);
    // The 8-4-4-4-12 hexadecimal form.
    static bool wellFormed(const std::string& id);

private:
    static std::string storedId(bool& kept);
};

} // namespace launcher::util
