/*
 * Packs rectangles onto the smallest page that takes them. pack sorts the sizes largest first,
 * lists candidate pages by area and runs a fresh MaxRects on each until one accepts the whole set.
 * MaxRects keeps a list of free rectangles that may overlap one another; insert picks one and
 * place cuts the used area out of them.
 */
#include "Pack.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace atlasgen {

namespace {

// Equal rectangles contain each other, which place has to allow for.
bool contains(const Rect& a, const Rect& b) {
    return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

class MaxRects {
public:
    MaxRects(int w, int h) { free_.push_back({0, 0, w, h}); }

    // Chooses the free rectangle with the smallest leftover on its tighter side, then on the
    // other. For a 30 by 20 request, a 32 by 60 space (leftover 2) beats a 40 by 30 one (leftover
    // 10).
    std::optional<Rect> insert(int w, int h) {
        int bestShort = INT_MAX, bestLong = INT_MAX;
        Rect best{};
        bool found = false;
        for (const Rect& f : free_) {
            if (f.w < w || f.h < h) continue;
            int dw = f.w - w, dh = f.h - h;
            int s = std::min(dw, dh), l = std::max(dw, dh);
            if (s < bestShort || (s == bestShort && l < bestLong)) {
                bestShort = s;
                bestLong = l;
                best = {f.x, f.y, w, h};
                found = true;
            }
        }
        if (!found) return std::nullopt;
        place(best);
        return best;
    }

private:
    void place(const Rect& used) {
        std::vector<Rect> next;
        for (const Rect& f : free_) {
            bool overlaps =
                used.x < f.x + f.w && used.x + used.w > f.x && used.y < f.y + f.h && used.y + used.h > f.y;
            if (!overlaps) {
                next.push_back(f);
                continue;
            }
            // An overlapped free rectangle leaves up to four strips, each as long as the original
            // allows, so strips may overlap.
            if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.x + used.w < f.x + f.w)
                next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
            if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.y + used.h < f.y + f.h)
                next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
        }
        free_.clear();
        for (size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            // Drops strips that lie inside another; of identical ones the lowest index stays,
            // otherwise they would eliminate each other.
            for (size_t j = 0; j < next.size() && !inside; ++j)
                if (i != j && contains(next[j], next[i]) && (!contains(next[i], next[j]) || j < i))
                    inside = true;
            if (!inside) free_.push_back(next[i]);
        }
    }

    std::vector<Rect> free_;
};

} // namespace

std::optional<Packing> pack(const std::vector<Rect>& sizes, int padding, int maxSide) {
    // Sorting indices instead of sizes lets the result keep the caller's order.
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int la = std::max(sizes[a].w, sizes[a].h), lb = std::max(sizes[b].w, sizes[b].h);
        if (la != lb) return la > lb;
        return sizes[a].w * sizes[a].h > sizes[b].w * sizes[b].h;
    });
    std::vector<std::pair<int, int>> pages;
    // Pages are square or twice as wide as high, such as 128 by 64.
    for (int w = 64; w <= maxSide; w *= 2)
        for (int h = 64; h <= maxSide; h *= 2)
            if (w >= h && w <= h * 2) pages.push_back({w, h});
    std::sort(pages.begin(), pages.end(), [](auto a, auto b) {
        return a.first * a.second != b.first * b.second ? a.first * a.second < b.first * b.second
                                                        : a.first < b.first;
    });
    for (auto [pw, ph] : pages) {
        // The page is grown by the padding so that rectangles may touch its right and bottom edges.
        MaxRects mr(pw + padding, ph + padding);
        Packing out{pw, ph, std::vector<Rect>(sizes.size())};
        bool ok = true;
        for (size_t i : order) {
            // Padding goes to the right and below: with padding 2, a 64-wide picture takes 66,
            // exactly the grown width of a 64 page.
            auto r = mr.insert(sizes[i].w + padding, sizes[i].h + padding);
            if (!r) {
                ok = false;
                break;
            }
            out.rects[i] = {r->x, r->y, sizes[i].w, sizes[i].h};
        }
        if (ok) return out;
    }
    return std::nullopt;
}

} // namespace atlasgen
