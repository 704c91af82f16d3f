#pragma once

#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string>

namespace com::teenpatti::view {

// One card: face down ("poker0028") until show() turns its face up.
class Poker : public platform::Sprite {
public:
    Poker();

    // Shows the face "p_" + suit + "_" + value; a face the atlases lack keeps the back. False
    // then.
    bool show(const std::string& suit, int value);
    bool faceUp() const { return frImg != nullptr; }

    std::shared_ptr<platform::Image> bgImg;
    std::shared_ptr<platform::Image> frImg;
};

} // namespace com::teenpatti::view
