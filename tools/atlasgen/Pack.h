// Rectangle packing onto one power-of-two page (max-rects, best short side fit).
#pragma once

#include <optional>
#include <vector>

namespace atlasgen {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Packing {
    int pageW = 0, pageH = 0;
    std::vector<Rect> rects; // same order as the sizes given
};

// Smallest power-of-two page (up to maxSide) that holds every size with `padding` pixels between
// rectangles; nothing when they do not fit.
std::optional<Packing> pack(const std::vector<Rect>& sizes, int padding, int maxSide);

} // namespace atlasgen
