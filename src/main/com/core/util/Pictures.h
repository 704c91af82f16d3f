#pragma once

#include "platform/display/Image.h"

#include <memory>
#include <string>

namespace com::core::util {

// The one way game code makes a picture that takes no touches: the texture of that name from the
// run's asset manager (SharedAssets; a missing one is traced and draws nothing), named after it,
// at (x, y).
std::shared_ptr<platform::Image> picture(const std::string& texture, float x = 0, float y = 0);
// The same of a texture in hand (one drawn for the caller, say); the picture has no name.
std::shared_ptr<platform::Image> picture(std::shared_ptr<platform::Texture> texture, float x = 0,
                                         float y = 0);

} // namespace com::core::util
