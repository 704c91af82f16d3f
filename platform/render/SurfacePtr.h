#pragma once

#include <memory>

struct SDL_Surface;

namespace platform {

// An SDL surface owned by whoever holds it (decoded pictures, rendered text).
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace platform
