/*
 * Holds one of two pictures, back or face; show() swaps them and can be called again to change the
 * face.
 */
#include "com/teenpatti/view/Poker.h"

#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"

namespace com::teenpatti::view {

using com::core::util::picture;
using com::core::util::SharedAssets;

Poker::Poker() {
    setName("poker");
    setTouchable(false);
    bgImg = picture("poker0028");
    addChild(bgImg);
}

bool Poker::show(const std::string& suit, int value) {
    std::string name = "p_" + suit + "_" + std::to_string(value);
    // Checked before anything is removed, so a missing face leaves the card as it was.
    if (!SharedAssets::hasTexture(name)) return false;
    auto face = picture(name);
    if (frImg) frImg->removeFromParent(true);
    frImg = face;
    addChild(frImg);
    // Gone after the first successful show().
    if (bgImg) {
        bgImg->removeFromParent(true);
        bgImg.reset();
    }
    return true;
}

} // namespace com::teenpatti::view
