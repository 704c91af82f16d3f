#pragma once

// Small helpers the table's views share: textures of the run's asset manager, pictures and
// text fields that take no touches, and a cancellable list of delayed steps.

#include "platform/anim/Juggler.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/text/TextFormat.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace com::teenpatti::view {

// The texture of that name (a miss is traced by the asset manager), or null.
std::shared_ptr<platform::Texture> texture(const std::string& name);
// Silent test.
bool hasTexture(const std::string& name);
// Every texture whose name begins with prefix, in name order.
std::vector<std::shared_ptr<platform::Texture>> textures(const std::string& prefix);

// A picture of a named texture that takes no touches, at (x, y).
std::shared_ptr<platform::Image> picture(const std::string& name, float x = 0, float y = 0);

// A plain-text field (never HTML) that takes no touches.
std::shared_ptr<platform::TextField> label(float w, float h, const std::string& text, float size,
                                           std::uint32_t colour = 0xFFFFFF,
                                           platform::HAlign align = platform::HAlign::Center);

// Delayed calls on the main juggler that can all be cancelled at once (a hand's pending steps,
// a disposed view's clean-ups). Finished ones are dropped as new ones are added.
class DelayedSteps {
public:
    DelayedSteps() = default;
    DelayedSteps(const DelayedSteps&) = delete;
    DelayedSteps& operator=(const DelayedSteps&) = delete;
    ~DelayedSteps() { cancelAll(); }

    std::shared_ptr<platform::DelayedCall> add(std::function<void()> fn, double seconds);
    void cancelAll();
    std::size_t pendingCount() const;

private:
    std::vector<std::shared_ptr<platform::DelayedCall>> calls_;
};

} // namespace com::teenpatti::view
