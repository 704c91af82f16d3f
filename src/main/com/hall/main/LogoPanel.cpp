/*
 * Shows the logo picture with a clip over it; the constructor registers the clip on the shared
 * juggler, and dispose() takes it off again.
 */
#include "com/hall/main/LogoPanel.h"

#include "com/core/util/SharedAssets.h"
#include "platform/anim/Juggler.h"

namespace com::hall::main {

using com::core::util::SharedAssets;

LogoPanel::LogoPanel() {
    setName("logoPanel");
    setTouchable(false);
    logoI = platform::make<platform::Image>(SharedAssets::texture("logo"));
    logoI->setX(46);
    addChild(logoI);
    logoMc = platform::make<platform::MovieClip>(SharedAssets::textures("logo_flash_"), 12.0f);
    // A clip without frames has no frame 0 to lengthen.
    if (logoMc->numFrames() > 0) logoMc->setFrameDuration(0, 10);
    addChild(logoMc);
    platform::Juggler::clips().add(logoMc);
    logoMc->play();
}

void LogoPanel::dispose() {
    auto keep = self();
    // logoMc is null after the first dispose(), so a repeat skips the juggler.
    if (logoMc) {
        logoMc->stop();
        platform::Juggler::clips().remove(logoMc.get());
    }
    logoMc.reset();
    logoI.reset();
    Sprite::dispose();
}

} // namespace com::hall::main
