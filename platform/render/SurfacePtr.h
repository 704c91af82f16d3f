#pragma once

#include <memory>

struct SDL_Surface;

namespace platform {

// A CPU surface owned by whoever holds it (freed with SDL_FreeSurface). One definition for the
// text renderer and the picture loader, so code may use both.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace platform
