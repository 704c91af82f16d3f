#pragma once

#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace com::hall::main {

// The lobby's logo: the picture 46 in from the left and its shine clip over it, looping on the
// shared clip clock with its first frame held 10 s. Takes no touches.
class LogoPanel : public platform::Sprite {
public:
    LogoPanel();

    std::shared_ptr<platform::Image> logoI;
    std::shared_ptr<platform::MovieClip> logoMc;

    // Stops the clip and takes it off the clock.
    void dispose() override;
};

} // namespace com::hall::main
