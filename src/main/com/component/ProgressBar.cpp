/*
 * Shows a ratio by changing the width of a mask over a full-size fill, so the picture is cut off
 * rather than squeezed. init must come before a ratio can show, and dispose empties the parts so
 * that init can run again.
 */
#include "com/component/ProgressBar.h"

#include "com/component/BarTrack.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace com::component {

void ProgressBar::init(std::shared_ptr<platform::Texture> background, std::shared_ptr<platform::Texture> fill,
                       std::shared_ptr<platform::Texture> top, int /*dxArg*/) {
    // Without both textures nothing is built, and a second init is ignored until dispose has
    // dropped the panel.
    if (!background || !fill || panelS_) return;
    setTouchable(false);
    panelS_ = platform::make<platform::Sprite>();
    panelS_->setTouchable(false);
    addChild(panelS_);
    backgroundTexture = background;
    progressTexture = fill;
    topTexture = top;
    bar::build(*panelS_, background, fill, backgroundI, progressI, maskS);
    dx = int(std::trunc(progressI->width()));
    if (top) {
        topI = platform::make<platform::Image>(top);
        topI->setTouchable(false);
        topI->setPosition((backgroundI->width() - topI->width()) * 0.5f,
                          (backgroundI->height() - topI->height()) * 0.5f);
        panelS_->addChild(topI);
    }
    panelS_->addChild(maskS);
    progressI->setMask(maskS);
}

void ProgressBar::ratio(double value) {
    progressNum_ = value;
    // Before init there is no mask, so the value is only stored.
    if (!maskS) return;
    double w = value * dx;
    if (!(w > 0)) w = 0; // negative or not a number
    // With dx 200, a ratio of 0.25 shows 50 units, while 1.5 gives 300 and is cut to 200.
    maskS->setWidth(float(std::min(w, double(dx))));
}

// The background's whole width, whatever the ratio; 0 while nothing is built.
int ProgressBar::currentWidth() const {
    return backgroundI ? int(backgroundI->width()) : 0;
}

void ProgressBar::dispose() {
    bar::dispose(*this, panelS_, backgroundI, progressI, topI, maskS, backgroundTexture, progressTexture,
                 topTexture);
}

} // namespace com::component
