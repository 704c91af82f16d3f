#pragma once

#include "platform/Export.h"

#include "platform/display/DisplayObject.h"

#include <cstdint>
#include <optional>

namespace PLATFORM_API platform {

class Texture;

// A textured rectangle. A plain image has its texture's size and scales when its width
// or height is set. With a nine-slice grid (the stretchable centre, in texture pixels)
// it resizes instead: the edges keep their size and the centre stretches; edges of
// zero size are fine.
class Image : public DisplayObject {
public:
    explicit Image(std::shared_ptr<Texture> texture = nullptr);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // A plain image takes the new texture's size; a nine-slice image keeps its size.
    void setTexture(std::shared_ptr<Texture> texture);
    // Back to the texture's size (or the given one).
    void readjustSize(float width = -1, float height = -1);

    const std::optional<Rect>& scale9Grid() const { return grid_; }
    void setScale9Grid(std::optional<Rect> grid);

    // Tint, 0xRRGGBB multiplied with the texture; white draws it as it is.
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { color_ = rgb; }
    // Linear filtering when scaled; follows the texture's setting until set here.
    bool smoothing() const;
    void setSmoothing(bool on) { smoothing_ = on; }

    void setWidth(float v) override;
    void setHeight(float v) override;
    void render(Renderer& r) override;
    // Lets go of the texture.
    void dispose() override;

protected:
    Rect contentBounds() const override { return {0, 0, w_, h_}; }
    bool hasContent() const override { return true; }
    bool opaqueRect(Rect& out) const override;

private:
    std::shared_ptr<Texture> texture_;
    std::optional<Rect> grid_;
    float w_ = 0, h_ = 0;
    uint32_t color_ = 0xffffff;
    std::optional<bool> smoothing_;
};

} // namespace platform
