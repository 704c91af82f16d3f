/*
 * Loads the development settings and computes the MD5 signature that ties a request's data and
 * token to the signing key. Loading either returns a complete Settings or throws a message that
 * starts with the file's path, so callers never get a half-filled one. The signature is a plain
 * function of its three texts and keeps no state.
 */
#include "devserver/Settings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

namespace devserver {

namespace {

// True for an empty text, so load() checks the length as well.
bool isLowerHex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string textMember(const nlohmann::json& j, const char* name, const std::filesystem::path& file) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string())
        throw std::runtime_error(file.string() + ": \"" + name + "\" is missing or not a text");
    return it->get<std::string>();
}

} // namespace

Settings Settings::load(const std::filesystem::path& installDir) {
    auto file = installDir / "settings.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read (is the install tree built?)");
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, broken JSON yields a discarded value, which fails the
    // is_object() test below like an array or a number would.
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (!j.is_object()) throw std::runtime_error(file.string() + ": not a JSON object");
    Settings s;
    s.requestSigningKey = textMember(j, "requestSigningKey", file);
    s.updatePublicKey = textMember(j, "updatePublicKey", file);
    s.analyticsKey = textMember(j, "analyticsKey", file);
    s.assetHost = textMember(j, "assetHost", file);
    // Only this key has its form checked here; the other three need only be texts.
    if (s.requestSigningKey.size() != 32 || !isLowerHex(s.requestSigningKey))
        throw std::runtime_error(file.string() + ": requestSigningKey must be 32 lower-case hex characters");
    return s;
}

// Each byte gives two digits, high half first: 0xAB becomes hex[10] and hex[11], "AB". MD5's 16
// bytes thus make 32 characters.
std::string md5Hex(std::string_view bytes, bool upper) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available");
    const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

// The exact bytes count: the same JSON with other spacing or key order signs differently, so pass
// datas as it was sent. The 2 in the reserve is for the two bars.
std::string requestSignature(std::string_view datas, std::string_view token, std::string_view key) {
    std::string joined;
    joined.reserve(datas.size() + token.size() + key.size() + 2);
    joined.append(datas).append("|").append(token).append("|").append(key);
    return md5Hex(joined, true);
}

} // namespace devserver
