#pragma once

#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Texture;
}

namespace com::component {

// A short message on a background that fades in, holds `Time` seconds and fades out. It never
// takes touches. A new text restarts it; toasts are never queued.
class FlutterStillPanel : public platform::Sprite {
public:
    explicit FlutterStillPanel(std::shared_ptr<platform::Texture> bgTexture = nullptr,
                               std::uint32_t width = 400, std::uint32_t height = 100);

    void setBgTexture(std::shared_ptr<platform::Texture> texture) { bgTexture_ = std::move(texture); }
    // Shows the text at once (initView must have run).
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    double getTime() const { return time_; }
    void setTime(double seconds) { time_ = seconds; }

    void initView();
    virtual void easeInPanel(double time = 0.4);
    virtual void easeOutPanel(double time = 0.4);
    virtual void easeInComplete();
    virtual void easeOutComplete();
    void dispose() override;

    std::shared_ptr<platform::Sprite> panelS;
    std::shared_ptr<platform::Image> bgI;
    std::shared_ptr<platform::TextField> textfieldT;

protected:
    // Fade in, then the hold and fade out; `rise` is how far each step lifts the panel.
    void startIn(double time, float rise);
    void startOut(double time, float rise);

    std::shared_ptr<platform::Texture> bgTexture_;
    std::string text_;
    double time_ = 2;
    std::uint32_t width_, height_;
};

// The toast: the same, rising 10 units while it fades in and 10 more while it fades out.
class FlutterPanel : public FlutterStillPanel {
public:
    explicit FlutterPanel(std::shared_ptr<platform::Texture> bgTexture = nullptr, std::uint32_t width = 808,
                          std::uint32_t height = 60);

    void easeInPanel(double time = 0.4) override;
    void easeOutPanel(double time = 0.4) override;
};

} // namespace com::component
