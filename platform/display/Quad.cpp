/*
 * Draws an untextured rectangle and stores its size divided by the current scale, so 100 at scale
 * 2 becomes 50.
 */
#include "platform/display/Quad.h"

#include "platform/render/Renderer.h"

#include <cmath>

namespace platform {

void Quad::setWidth(float v) {
    if (scaleX() == 0) setScaleX(1);
    w_ = std::fabs(v / scaleX());
}

void Quad::setHeight(float v) {
    if (scaleY() == 0) setScaleY(1);
    h_ = std::fabs(v / scaleY());
}

void Quad::render(Renderer& r) {
    r.drawQuad(nullptr, 0, 0, {0, 0, w_, h_}, {}, color_);
}

} // namespace platform
