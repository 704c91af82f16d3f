#pragma once
// The development settings file that the build writes at the root of the install tree; the game and
// the devserver read the same one.

#include <filesystem>
#include <string>
#include <string_view>

namespace devserver {

struct Settings {
    std::string requestSigningKey; // 32 lower-case hex characters
    std::string updatePublicKey;   // Base64 of the 32-byte Ed25519 public key
    std::string analyticsKey;
    std::string assetHost; // "http://127.0.0.1:9001"

    // Reads and checks DIR/settings.json; throws std::runtime_error with a readable message.
    static Settings load(const std::filesystem::path& installDir);
};

// Upper-case hex MD5 of datas + "|" + token + "|" + key: the request signature.
std::string requestSignature(std::string_view datas, std::string_view token, std::string_view key);
std::string md5Hex(std::string_view bytes, bool upper);

} // namespace devserver
