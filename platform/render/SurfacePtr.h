#pragma once

#include <memory>

struct SDL_Surface;

namespace platform {

// A CPU picture owned by whoever holds it (freed with SDL_FreeSurface). One definition for
// rendered text and decoded pictures alike, so both headers can meet in one file.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace platform
