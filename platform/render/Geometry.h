/*
 * Plain float geometry for placing and clipping what is drawn: points, rectangles stored as origin
 * plus size, and affine matrices. Matrices are chained by multiplication, parent on the left, and
 * then carry points or whole rectangles into the target space. The types are aggregates built by
 * position in braces, so the order of their fields must not change.
 */
#pragma once

#include "platform/Export.h"

#include <algorithm>
#include <cmath>

namespace PLATFORM_API platform {

struct Point {
    float x = 0, y = 0;
    // Exact float comparison, with no tolerance for rounding.
    bool operator==(const Point&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Half-open: a point on the right or bottom edge is outside.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    // Positive-area overlap only; touching edges do not intersect.
    bool intersects(const Rect& o) const {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    Rect intersection(const Rect& o) const {
        float l = std::max(x, o.x), t = std::max(y, o.y);
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Without overlap the size is zero, never negative: {0,0,10,10} with {20,0,5,5} gives
        // {20,0,0,0}.
        if (r <= l || b <= t) return {l, t, 0, 0};
        return {l, t, r - l, b - t};
    }
    Rect united(const Rect& o) const {
        // Empty rectangles are not skipped: {0,0,0,0} with {10,10,5,5} gives {0,0,15,15}.
        float l = std::min(x, o.x), t = std::min(y, o.y);
        float r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this * o: apply o first, then this.
    Matrix operator*(const Matrix& o) const {
        // Order matters: translation(10, 0) * scaling(2, 2) takes x = 3 to 16, the reverse product
        // takes it to 26.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Matrix inverted() const {
        float det = a * d - b * c;
        // A matrix that flattens the plane has no inverse; this result avoids dividing by zero and
        // sends every point to (-tx, -ty).
        if (det == 0) return {0, 0, 0, 0, -tx, -ty};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset is undone through the inverted linear part: scale 2 with tx 10 gives 0.5 and
        // -5, so 16 returns to 3.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The axis-aligned box around r transformed by this matrix.
    Rect transformRect(const Rect& r) const {
        Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                      apply({r.right(), r.bottom()})};
        // Any corner can become an extreme after rotation or mirroring, so all four are compared.
        // scaling(-1, 1) turns {0,0,10,5} into {-10,0,10,5}, with the size still positive.
        float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    static Matrix translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
};

} // namespace platform
