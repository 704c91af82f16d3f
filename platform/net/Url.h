#pragma once

#include "platform/Export.h"

#include <optional>
#include <string>
#include <string_view>

namespace PLATFORM_API platform {

// A URL the client may load, as libcurl's URL parser reads it: http and https, and file URLs
// of this machine.
struct Url {
    std::string scheme; // "http", "https" or "file", lower case
    std::string host;   // "" for a file URL
    int port = 0;       // as written; 0 when none is
    // http(s): the path as sent, still percent-encoded. file: the local path, absolute and
    // percent-decoded (never holding a NUL or another control character).
    std::string path;
};

// The one reader of URLs for loads. Refused, with the reason in `error`: what the parser refuses
// (malformed, a port outside 0-65535, a file URL of another host than localhost or 127.0.0.1, a
// drive letter), schemes other than the three, user info (no request of ours carries
// credentials in its URL), and a file path that is not absolute or whose decoding gives a NUL or
// another control character. Dot segments are removed; "%2F" in a file URL decodes to "/".
// Needs libcurl (opened on first use); without it every URL is refused with the reason.
std::optional<Url> parseUrl(std::string_view text, std::string* error = nullptr);

} // namespace platform
