#pragma once

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

#include <limits>
#include <memory>

namespace com::component {

// A horizontal bar shown through a mask: the fill shows from its left end up to ratio times its
// own width. Takes no touches.
class ProgressBar : public platform::Sprite {
public:
    ProgressBar() = default;

    std::shared_ptr<platform::Image> backgroundI, progressI, topI;
    std::shared_ptr<platform::Texture> backgroundTexture, progressTexture, topTexture;
    std::shared_ptr<platform::Quad> maskS;
    int dx = 0; // the fill's full width

    // The fourth argument is accepted for callers and has no effect: the full width is the fill's.
    void init(std::shared_ptr<platform::Texture> background, std::shared_ptr<platform::Texture> fill,
              std::shared_ptr<platform::Texture> top = nullptr, int dxArg = 0);

    // The last value set (not a number before the first). Setting shows value * dx of the fill;
    // a value beyond 1 shows the whole fill, one below 0 or not a number shows none of it.
    double ratio() const { return progressNum_; }
    void ratio(double value);
    int currentWidth() const;

    void dispose() override;

private:
    std::shared_ptr<platform::Sprite> panelS_;
    double progressNum_ = std::numeric_limits<double>::quiet_NaN();
};

} // namespace com::component
