#include "com/core/util/SignCore.h"

#include "platform/app/Trace.h"
#include "platform/crypto/Md5.h"

namespace com::core::util {

std::string& SignCore::key() {
    static std::string value;
    return value;
}

void SignCore::setKey(std::string value) {
    key() = std::move(value);
}

bool SignCore::hasKey() {
    return !key().empty();
}

std::string SignCore::newSign(const std::optional<std::string_view>& text, std::string_view token) {
    if (!text) return {};
    if (!hasKey()) {
        static bool told = false;
        if (!told)
            platform::trace("SignCore: no request-signing key is set; the server will refuse requests");
        told = true;
    }
    std::string joined;
    joined.reserve(text->size() + token.size() + key().size() + 2);
    joined.append(*text).append("|").append(token).append("|").append(key());
    return platform::md5Hex(joined);
}

} // namespace com::core::util
