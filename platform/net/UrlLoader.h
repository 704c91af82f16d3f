#pragma once

#include "platform/Export.h"

#include "platform/net/HttpClient.h"
#include "platform/net/NextFrame.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace PLATFORM_API platform {

enum class LoadErrorKind {
    Io,       // missing file, transport failure, time-out, HTTP status outside 200-299
    Security, // a scheme that is not allowed
    TooLarge, // more than maxBytes
    Decode,   // (pictures) not a picture we decode
};

struct LoadError {
    LoadErrorKind kind;
    std::string message;
};

struct UrlLoaderOptions {
    int timeoutMs = 5000; // silence time-out of a download (see HttpOptions)
    std::size_t maxBytes = 256u << 20;
};

struct UrlLoaderCallbacks {
    std::function<void(std::string bytes)> onComplete;
    std::function<void(const LoadError&)> onError;
};

// The raw bytes of an http or https URL (GET), a file:// URL or a plain local path.
// Other schemes are a security error. The outcome always arrives on a later frame, in
// the Network phase, and never after cancel() or destruction. One load at a time: a new
// load() cancels the previous one.
class UrlLoader {
public:
    UrlLoader() = default;
    UrlLoader(const UrlLoader&) = delete;
    UrlLoader& operator=(const UrlLoader&) = delete;

    void load(std::string url, UrlLoaderCallbacks callbacks, UrlLoaderOptions options = {});
    void cancel();
    bool loading() const { return http_.active() || later_.pending(); }

    // "http", "https", "file" or "" for a plain path; anything else as written, lower case.
    static std::string schemeOf(std::string_view url);

private:
    HttpHandle http_;
    NextFrame later_;
};

} // namespace platform
