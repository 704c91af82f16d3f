/*
 * Makes the touch-free pictures and labels the views place, and keeps the delayed steps they may
 * have to call off. Texture lookups go through the shared asset manager; where the manager itself
 * is fetched, a null one gives false or an empty list. Delayed calls run on the main juggler while
 * the list here keeps a handle to each for cancelling.
 */
#include "com/teenpatti/view/ViewParts.h"

#include "com/core/util/SharedAssets.h"
#include "platform/assets/AssetManager.h"

#include <algorithm>

namespace com::teenpatti::view {

using com::core::util::SharedAssets;

std::shared_ptr<platform::Texture> texture(const std::string& name) {
    return SharedAssets::texture(name);
}

bool hasTexture(const std::string& name) {
    auto m = SharedAssets::manager();
    return m && m->hasTexture(name);
}

std::vector<std::shared_ptr<platform::Texture>> textures(const std::string& prefix) {
    auto m = SharedAssets::manager();
    return m ? m->textures(prefix) : std::vector<std::shared_ptr<platform::Texture>>{};
}

std::shared_ptr<platform::Image> picture(const std::string& name, float x, float y) {
    auto img = platform::make<platform::Image>(texture(name));
    img->setName(name);
    img->setPosition(x, y);
    img->setTouchable(false);
    return img;
}

std::shared_ptr<platform::TextField> label(float w, float h, const std::string& text, float size,
                                           std::uint32_t colour, platform::HAlign align) {
    auto field =
        platform::make<platform::TextField>(w, h, text, platform::TextFormat("Verdana", size, colour, align));
    field->setTouchable(false);
    return field;
}

std::shared_ptr<platform::DelayedCall> DelayedSteps::add(std::function<void()> fn, double seconds) {
    // Calls no longer pending leave the list here, so it does not grow with every step of a long
    // game.
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const auto& c) { return !c->pending(); }),
                 calls_.end());
    auto call = platform::Juggler::main().delayCall(std::move(fn), seconds);
    calls_.push_back(call);
    return call;
}

void DelayedSteps::cancelAll() {
    // The loop walks a local copy, so anything a cancel sets off finds calls_ already empty. The
    // copy also keeps each call alive until the juggler has dropped its raw pointer.
    auto calls = std::move(calls_);
    calls_.clear();
    for (auto& c : calls) {
        c->cancel();
        platform::Juggler::main().remove(c.get());
    }
}

std::size_t DelayedSteps::pendingCount() const {
    return std::size_t(
        std::count_if(calls_.begin(), calls_.end(), [](const auto& c) { return c->pending(); }));
}

} // namespace com::teenpatti::view
