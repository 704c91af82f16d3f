/*
 * Wraps a texture in a new image. The overload taking a name looks the texture up and hands it to
 * the other overload, which alone sets touch state and position.
 */
#include "com/core/util/Pictures.h"

#include "com/core/util/SharedAssets.h"
#include "platform/display/Image.h"

namespace com::core::util {

std::shared_ptr<platform::Image> picture(std::shared_ptr<platform::Texture> texture, float x, float y) {
    auto image = platform::make<platform::Image>(std::move(texture));
    image->setTouchable(false);
    image->setPosition(x, y);
    return image;
}

std::shared_ptr<platform::Image> picture(const std::string& texture, float x, float y) {
    auto image = picture(SharedAssets::texture(texture), x, y);
    image->setName(texture);
    return image;
}

} // namespace com::core::util
