#include "platform/display/TextField.h"

#include "platform/app/Application.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include <cmath>

namespace platform {

TextField::TextField(float width, float height, const std::string& text, const TextFormat& format) {
    content_.setBox(width, height);
    content_.setText(text);
    content_.setFormat(format);
    // Until it is drawn, measure at the game stage's scale, where most text goes.
    if (Application* app = Application::current())
        content_.setScale(std::round(std::max(app->scaleX(), app->scaleY()) * 1000) / 1000);
    setTouchable(false);
}

void TextField::setWidth(float v) {
    if (scaleX() == 0) setScaleX(1);
    content_.setBox(std::fabs(v / scaleX()), content_.fixedHeight());
}

void TextField::setHeight(float v) {
    if (content_.autoHeight()) return;
    if (scaleY() == 0) setScaleY(1);
    content_.setBox(content_.boxWidth(), std::fabs(v / scaleY()));
}

float TextField::pixelScale(const Matrix& toDevice, const Matrix& toStage) {
    float fx = std::hypot(toDevice.a, toDevice.b), fy = std::hypot(toDevice.c, toDevice.d);
    float gx = std::hypot(toStage.a, toStage.b), gy = std::hypot(toStage.c, toStage.d);
    if (!(gx > 0) || !(gy > 0) || !std::isfinite(fx) || !std::isfinite(fy)) return 1;
    float stage = std::max(fx / gx, fy / gy);
    float own = std::max(gx, gy);
    // Smaller than its natural size: the texture is scaled down, not rendered again.
    // Larger: rendered again in quarter steps, up to four times.
    float k = own <= 1 ? 1 : std::min(4.0f, std::ceil(own * 4 - 0.01f) / 4);
    float s = stage * k;
    if (!(s > 0) || !std::isfinite(s)) return 1;
    return std::round(s * 1000) / 1000;
}

void TextField::render(Renderer& r) {
    scale_ = pixelScale(r.matrix(), getTransformationMatrix(nullptr));
    const auto& res = content_.rendered(scale_);
    if (!res.texture || !res.texture->sdl()) return;
    r.drawTexture(*res.texture, {0, 0, res.texture->width() / res.scale, res.texture->height() / res.scale},
                  0xffffff, 1.0f, true);
}

void TextField::dispose() {
    content_.release();
    DisplayObject::dispose();
}

} // namespace platform
