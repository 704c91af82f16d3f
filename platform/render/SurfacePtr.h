#pragma once

#include "platform/Export.h"

#include <memory>

struct SDL_Surface;

namespace PLATFORM_API platform {

// An SDL surface owned by whoever holds it (decoded pictures, rendered text).
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace platform
