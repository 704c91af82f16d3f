#pragma once

#include "platform/Export.h"

#include "platform/net/UrlLoader.h"
#include "platform/render/SurfacePtr.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

namespace PLATFORM_API platform {

struct PictureOptions {
    int timeoutMs = 10000;           // silence time-out of the download
    std::size_t maxBytes = 4u << 20; // encoded size
    int maxWidth = 4096, maxHeight = 4096;
};

struct PictureCallbacks {
    std::function<void(SurfacePtr picture)> onComplete;
    std::function<void(const LoadError&)> onError;
};

// Downloads a picture from an http or https URL (any other scheme fails with a security
// error, on a later frame) and decodes it as PNG or JPEG only, into an ARGB8888 SurfacePtr. Outcomes
// arrive in the Network phase, never after cancel() or destruction; one load at a time.
class PictureLoader {
public:
    PictureLoader() = default;
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    void load(std::string url, PictureCallbacks callbacks, PictureOptions options = {});
    void cancel() {
        loader_.cancel();
        later_.cancel();
    }
    bool loading() const { return loader_.loading() || later_.pending(); }

    // Decodes bytes already in memory under the same rules (size read from the header
    // first, so an oversized picture is refused before any pixels are made).
    static SurfacePtr decode(std::string_view bytes, const PictureOptions& options,
                             LoadError* error = nullptr);

private:
    UrlLoader loader_;
    NextFrame later_;
};

} // namespace platform
