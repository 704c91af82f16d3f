/*
 * Turns one load request into a single deferred outcome, choosing the route by the scheme in front
 * of the first colon. Web addresses go to the HTTP client, whose status and error kinds are mapped
 * to load errors. Local files and refusals go through later_, so their callbacks run after load()
 * has returned. Both routes report through the same shared callbacks, and cancel() clears both.
 */
#include "platform/net/UrlLoader.h"

#include "platform/io/Files.h"
#include "platform/net/Url.h"

#include <cctype>

namespace platform {
std::string UrlLoader::schemeOf(std::string_view url) {
    // A scheme is letters, digits, "+", "-", "." before ":" and starting with a letter; a
    // single letter is a drive ("C:"), not a scheme.
    auto colon = url.find(':');
    // No colon, or one at index 0 or 1, means a plain path: "C:/a.png" has its colon at 1 and
    // gives "".
    if (colon == std::string_view::npos || colon < 2) return "";
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return "";
    std::string s;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = url[i];
        // A path with a later colon ends here: "dir/a:b" stops at the slash and counts as a plain
        // path.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
        s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return s;
}

void UrlLoader::cancel() {
    http_.cancel();
    later_.cancel();
}

void UrlLoader::load(std::string url, UrlLoaderCallbacks cb, UrlLoaderOptions opt) {
    cancel();
    // Shared because the success and error handlers both outlive this call and need the same
    // callbacks.
    auto callbacks = std::make_shared<UrlLoaderCallbacks>(std::move(cb));
    auto error = [callbacks](LoadErrorKind kind, std::string message) {
        if (callbacks->onError) callbacks->onError(LoadError{kind, std::move(message)});
    };
    std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https") {
        HttpOptions ho;
        ho.timeoutMs = opt.timeoutMs;
        ho.maxBodyBytes = opt.maxBytes;
        http_ = HttpClient::get(url,
                                {nullptr,
                                 [callbacks, error](const HttpResponse& r) {
                                     // 204 completes, perhaps with an empty body; 304 or 404
                                     // becomes an Io error.
                                     if (r.status < 200 || r.status > 299)
                                         return error(LoadErrorKind::Io, "HTTP " + std::to_string(r.status));
                                     if (callbacks->onComplete) callbacks->onComplete(r.body);
                                 },
                                 [error](const HttpError& e) {
                                     error(e.kind == HttpErrorKind::TooLarge ? LoadErrorKind::TooLarge
                                           : e.kind == HttpErrorKind::BadUrl ? LoadErrorKind::Security
                                                                             : LoadErrorKind::Io,
                                           e.message);
                                 }},
                                ho);
        return;
    }
    if (!scheme.empty() && scheme != "file") {
        later_.start(
            [error, scheme] { error(LoadErrorKind::Security, "scheme \"" + scheme + "\" is not allowed"); });
        return;
    }
    std::string path = url;
    std::string why;
    // On failure parseUrl fills why, which is what stops the load below; the empty path is then
    // never used.
    if (scheme == "file") {
        auto parsed = parseUrl(url, &why);
        path = parsed ? parsed->path : std::string();
    } else if (path.find('\0') != std::string::npos) {
        why = "the path holds a NUL"; // it would end the path early
    }
    if (!why.empty()) {
        later_.start([error, why] { error(LoadErrorKind::Security, why); });
        return;
    }
    later_.start([callbacks, error, path, max = opt.maxBytes] {
        if (!Files::isFile(path)) return error(LoadErrorKind::Io, "cannot read " + path);
        std::error_code ec;
        // A failed size query returns the largest value, which would pass for too large without
        // the check of ec.
        if (std::filesystem::file_size(path, ec) > max && !ec)
            return error(LoadErrorKind::TooLarge, path + " is larger than the limit");
        auto bytes = Files::readAll(path, max);
        if (!bytes) return error(LoadErrorKind::Io, "cannot read " + path);
        if (callbacks->onComplete) callbacks->onComplete(std::move(*bytes));
    });
}

} // namespace platform
