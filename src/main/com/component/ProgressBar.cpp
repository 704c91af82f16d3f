#include "com/component/ProgressBar.h"

#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace com::component {

namespace {
// Track at (0, 0); fill at x 0 centred on the track; the mask over the fill, 1 wide at first.
void buildBar(platform::Sprite& panel, const std::shared_ptr<platform::Texture>& track,
              const std::shared_ptr<platform::Texture>& fill, std::shared_ptr<platform::Image>& trackI,
              std::shared_ptr<platform::Image>& fillI, std::shared_ptr<platform::Quad>& mask) {
    trackI = platform::make<platform::Image>(track);
    trackI->setTouchable(false);
    panel.addChild(trackI);
    fillI = platform::make<platform::Image>(fill);
    fillI->setTouchable(false);
    fillI->setPosition(0, (trackI->height() - fillI->height()) * 0.5f);
    panel.addChild(fillI);
    mask = platform::make<platform::Quad>(1, fill->height());
    mask->setTouchable(false);
    mask->setPosition(fillI->x(), fillI->y());
}
} // namespace

void ProgressBar::init(std::shared_ptr<platform::Texture> background, std::shared_ptr<platform::Texture> fill,
                       std::shared_ptr<platform::Texture> top, int /*dxArg*/) {
    if (!background || !fill || panelS_) return;
    setTouchable(false);
    panelS_ = platform::make<platform::Sprite>();
    panelS_->setTouchable(false);
    addChild(panelS_);
    backgroundTexture = background;
    progressTexture = fill;
    topTexture = top;
    buildBar(*panelS_, background, fill, backgroundI, progressI, maskS);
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
    if (!maskS) return;
    double w = value * dx;
    if (!(w > 0)) w = 0; // negative or not a number
    maskS->setWidth(float(std::min(w, double(dx))));
}

int ProgressBar::currentWidth() const {
    return backgroundI ? int(backgroundI->width()) : 0;
}

void ProgressBar::dispose() {
    if (progressI) progressI->setMask(nullptr);
    Sprite::dispose();
    panelS_.reset();
    backgroundI.reset();
    progressI.reset();
    topI.reset();
    maskS.reset();
    backgroundTexture.reset();
    progressTexture.reset();
    topTexture.reset();
}

} // namespace com::component
