/*
 * Signs request texts with a key taken from an override or, without one, from the settings at each
 * call.
 */
#include "com/core/util/SignCore.h"

#include "platform/app/Settings.h"
#include "platform/app/Trace.h"
#include "platform/crypto/Md5.h"

namespace com::core::util {

namespace {
std::optional<std::string>& givenKey() {
    static std::optional<std::string> value;
    return value;
}
} // namespace

const std::string& SignCore::key() {
    const auto& given = givenKey();
    // An override that is set but empty still wins over the settings; only clearKey brings those
    // back.
    return given ? *given : platform::Settings::current().requestSigningKey;
}

void SignCore::setKey(std::string value) {
    givenKey() = std::move(value);
}

void SignCore::clearKey() {
    givenKey().reset();
}

bool SignCore::hasKey() {
    return !key().empty();
}

std::string SignCore::newSign(const std::optional<std::string_view>& text, std::string_view token) {
    // Only a null text goes unsigned; an empty one is still joined and hashed.
    if (!text) return {};
    // A missing key is traced once per run, and a signature is still made with an empty key part.
    if (!hasKey()) {
        static bool told = false;
        if (!told)
            platform::trace("SignCore: no request-signing key is set; the server will refuse requests");
        told = true;
    }
    const std::string& k = key();
    std::string joined;
    joined.reserve(text->size() + token.size() + k.size() + 2);
    joined.append(*text).append("|").append(token).append("|").append(k);
    return platform::md5Hex(joined);
}

} // namespace com::core::util
