// What every style shares: the house palette, colour options, text styles, shapes and icons.
#pragma once

#include "Canvas.h"
#include "Manifest.h"

#include <cairo.h>

#include <string>

namespace atlasgen::draw {

// The house palette: green felt, deep red, gold.
inline const Rgba kFelt = hex(0x12804a), kFeltDark = hex(0x0a4a2a), kRed = hex(0x8c1422),
                  kRedDeep = hex(0x4d0a12), kRedNight = hex(0x240409), kGold = hex(0xf5c84c),
                  kGoldDark = hex(0xa8701a), kCream = hex(0xfff3d0), kInk = hex(0x2a0509);

// The item's colour: `color=` (a name or #rrggbb), else the first option that names a colour.
Rgba colorOpt(const Item& it, Rgba fallback);
// A pressed or selected state: the `down` flag or a name ending in "_down".
bool isDown(const Item& it);
// A number in [0, 1) fixed by the string.
double seed(const std::string& s);

// A small deterministic random sequence.
struct Rand {
    unsigned s;
    explicit Rand(unsigned v) : s(v * 2654435761u + 12345u) {}
    double next() {
        s = s * 1664525u + 1013904223u;
        return ((s >> 8) & 0xffff) / 65535.0;
    }
};

TextStyle wordStyle(double size, Rgba color = hex(0xffffff));
TextStyle goldStyle(double size);

// Rounded box with a vertical gradient, a gold rim and a soft drop shadow.
void rimBox(cairo_t* cr, double x, double y, double w, double h, double r, Rgba top, Rgba bottom, Rgba rim,
            double rimW, bool shadow = true);
void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.22);
void circle(cairo_t* cr, double cx, double cy, double r);
// An ellipse of radii rx, ry centred at (cx, cy), turned by rot, added to the path.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double rot = 0);

// The girl's open eye: white, iris, pupil and a glint; the login picture and its blink clip share it.
void openEye(cairo_t* cr, double ex, double ey);
// A line icon or pictogram by name (see the README's list), centred at (cx, cy) in a square of side s.
void glyph(cairo_t* cr, const std::string& kind, double cx, double cy, double s, Rgba c);

} // namespace atlasgen::draw
