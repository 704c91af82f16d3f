/*
 * Makes an image from a named texture and appends it to the parent, so pictures added later lie
 * above earlier ones.
 */
#include "com/hall/setPanel/view/Pictures.h"

#include "Main.h"

namespace com::hall::setPanel::view {

std::shared_ptr<platform::Image> addPicture(platform::Sprite& parent, const char* texture, float x, float y) {
    auto img = platform::make<platform::Image>(Main::texture(texture));
    img->setName(texture);
    img->setTouchable(false);
    img->setPosition(x, y);
    parent.addChild(img);
    return img;
}

} // namespace com::hall::setPanel::view
