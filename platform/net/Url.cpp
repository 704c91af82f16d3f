#include "platform/net/Url.h"

#include "platform/net/Curl.h"
#include "platform/net/UrlLoader.h"

#include <memory>

namespace platform {

using detail::curl;

namespace {

struct UrlFree {
    void operator()(CURLU* u) const { curl().url_cleanup(u); }
};

// One part of the URL; nullopt when it has none (or the parser refuses to give it, `code`).
std::optional<std::string> part(CURLU* u, CURLUPart which, unsigned flags = 0, CURLUcode* code = nullptr) {
    char* text = nullptr;
    CURLUcode rc = curl().url_get(u, which, &text, flags);
    if (code) *code = rc;
    if (rc != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl().free(text);
    return out;
}

} // namespace

std::optional<Url> parseUrl(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Url> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    Url url;
    // A refused scheme is named as such rather than called malformed.
    url.scheme = UrlLoader::schemeOf(text);
    if (url.scheme.empty()) return fail("not a URL");
    if (url.scheme != "http" && url.scheme != "https" && url.scheme != "file")
        return fail("scheme \"" + url.scheme + "\" is not allowed");
    // The parser reads a C string: a NUL would cut the URL short unseen.
    if (text.find('\0') != std::string_view::npos) return fail("the URL holds a NUL");
    if (!curl().loaded) return fail("no URL parser: " + curl().error);
    std::unique_ptr<CURLU, UrlFree> u(curl().url());
    if (!u) return fail("out of memory");
    const std::string whole(text);
    if (CURLUcode rc = curl().url_set(u.get(), CURLUPART_URL, whole.c_str(), 0))
        return fail(std::string("malformed URL: ") + curl().url_strerror(rc));
    if (part(u.get(), CURLUPART_USER) || part(u.get(), CURLUPART_PASSWORD))
        return fail("a URL with user info is not allowed");
    url.host = part(u.get(), CURLUPART_HOST).value_or("");
    if (auto port = part(u.get(), CURLUPART_PORT)) url.port = std::stoi(*port); // the parser checked it
    if (url.scheme != "file") {
        url.path = part(u.get(), CURLUPART_PATH).value_or("/");
        return url;
    }
    // The parser has already refused other hosts, user info and ports of a file URL, and decoding
    // refuses every control character, NUL included.
    CURLUcode rc = CURLUE_OK;
    auto path = part(u.get(), CURLUPART_PATH, CURLU_URLDECODE, &rc);
    if (rc == CURLUE_URLDECODE) return fail("the file URL's path decodes to a control character");
    if (!path || path->empty()) return fail("the file URL has no path");
    if (path->front() != '/') return fail("the file URL's path is not absolute");
    url.path = std::move(*path);
    return url;
}

} // namespace platform
