#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace com::core::util {

// The request signature: upper-case hexadecimal MD5 of text + "|" + token + "|" + key. The key is
// the setting requestSigningKey of the run, unless setKey gave another at start (tests do); it is
// never written to the trace, nor is the joined text. The same key signs whichever servlet is used.
class SignCore {
public:
    // 32 characters of 0-9 and A-F; the empty text for a null text.
    static std::string newSign(const std::optional<std::string_view>& text, std::string_view token);

    static void setKey(std::string key);
    // Back to the run's settings.
    static void clearKey();
    static bool hasKey();

private:
    static const std::string& key();
};

} // namespace com::core::util
