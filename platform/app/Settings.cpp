/*
 * Reads the settings file, checks its fields and holds the one copy the process runs with. load
 * hands the whole file to parse, which goes through all four fields even after an error, so one
 * attempt reports a problem for each bad field. Loading installs nothing: current returns the new
 * values only after a caller has passed them to setCurrent.
 */
#include "platform/app/Settings.h"

#include "platform/crypto/Base64.h"
#include "platform/io/Files.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace platform {
namespace {

// True for an empty text, so callers check the length or emptiness themselves.
bool allOf(std::string_view s, bool (*ok)(char)) {
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

bool lowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
bool upperAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}
bool hostChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}

// "http://host:port" or "https://host[:port]", nothing after but an optional "/".
std::optional<std::string> checkHost(std::string text) {
    if (!text.empty() && text.back() == '/') text.pop_back();
    std::string_view rest;
    // From here rest, host and port are views into text, so text must not change until it is
    // returned.
    if (text.rfind("http://", 0) == 0)
        rest = std::string_view(text).substr(7);
    else if (text.rfind("https://", 0) == 0)
        rest = std::string_view(text).substr(8);
    else
        return std::nullopt;
    std::string_view host = rest, port;
    if (!rest.empty() && rest.front() == '[') { // an IPv6 literal
        auto close = rest.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // For "[::1]:80" close is 4, so host is "::1", after is ":80" and port is "80".
        host = rest.substr(1, close - 1);
        auto after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
            if (port.empty()) return std::nullopt;
        }
        if (host.empty() || !allOf(host, [](char c) {
                return lowerHex(c) || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
            }))
            return std::nullopt;
    } else {
        // The split is at the first colon; a second one lands in the port and fails the digit
        // check. No colon leaves the port empty, which passes, but a colon with nothing after it
        // does not.
        auto colon = rest.find(':');
        if (colon != std::string_view::npos) {
            host = rest.substr(0, colon);
            port = rest.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
        if (host.empty() || !allOf(host, hostChar)) return std::nullopt;
    }
    if (!port.empty()) {
        // At most five digits keeps std::stoi within int, so it cannot throw. The range check then
        // refuses values such as 0 and 70000.
        if (port.size() > 5 || !allOf(port, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
        int n = std::stoi(std::string(port));
        if (n < 1 || n > 65535) return std::nullopt;
    }
    return text;
}

} // namespace

SettingsLoad Settings::parse(std::string_view text) {
    SettingsLoad out;
    // The false turns exceptions off: bad JSON comes back as a discarded value, tested next.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        out.errors.push_back("settings: not valid JSON");
        return out;
    }
    if (!doc.is_object()) {
        out.errors.push_back("settings: not a JSON object");
        return out;
    }
    // Records a missing or non-string field itself, so the blocks below only add an error when the
    // format is wrong.
    auto field = [&](const char* name) -> std::optional<std::string> {
        auto it = doc.find(name);
        if (it == doc.end()) {
            out.errors.push_back(std::string("settings: ") + name + " is missing");
            return std::nullopt;
        }
        if (!it->is_string()) {
            out.errors.push_back(std::string("settings: ") + name + " must be a text");
            return std::nullopt;
        }
        return it->get<std::string>();
    };

    Settings s;
    if (auto v = field("requestSigningKey")) {
        if (v->size() == 32 && allOf(*v, lowerHex))
            s.requestSigningKey = *v;
        else
            out.errors.push_back("settings: requestSigningKey must be 32 lower-case hexadecimal characters");
    }
    if (auto v = field("updatePublicKey")) {
        // Both forms are kept together: the text as given and its decoded bytes, which must number
        // exactly 32 whatever the length of the text.
        auto bytes = base64Decode(*v);
        if (bytes && bytes->size() == 32) {
            s.updatePublicKey = *v;
            s.updatePublicKeyBytes = std::move(*bytes);
        } else {
            out.errors.push_back("settings: updatePublicKey must be the Base64 text of 32 bytes");
        }
    }
    if (auto v = field("analyticsKey")) {
        if (v->size() == 20 && allOf(*v, upperAlnum))
            s.analyticsKey = *v;
        else
            out.errors.push_back("settings: analyticsKey must be 20 upper-case letters and digits");
    }
    if (auto v = field("assetHost")) {
        if (auto host = checkHost(*v))
            s.assetHost = *host;
        else
            out.errors.push_back(
                "settings: assetHost must be http:// or https://, a host and a port, without a path (\"" +
                *v + "\")");
    }
    // Settings are handed out only when no field failed, so a caller never sees a half-filled set.
    if (out.errors.empty()) out.settings = std::move(s);
    return out;
}

SettingsLoad Settings::load(const std::filesystem::path& installRoot) {
    auto file = installRoot / kFileName;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SettingsLoad out;
        out.errors.push_back("settings: cannot read " + file.string());
        return out;
    }
    // An empty file reaches parse as an empty text and is reported there as invalid JSON.
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

SettingsLoad Settings::loadInstalled() {
    return load(Files::installDir());
}

namespace {
// The single instance behind current and setCurrent. A reference from current stays bound to it,
// so it shows new values after a later setCurrent.
Settings& currentSettings() {
    static Settings s;
    return s;
}
} // namespace

const Settings& Settings::current() {
    return currentSettings();
}
void Settings::setCurrent(Settings settings) {
    currentSettings() = std::move(settings);
}

// Two errors come out as "first; second", and no errors give an empty text.
std::string SettingsLoad::message() const {
    std::string out;
    for (auto& e : errors) {
        if (!out.empty()) out += "; ";
        out += e;
    }
    return out;
}

} // namespace platform
