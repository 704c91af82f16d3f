// The palette's colour options, the text styles and the shapes every style shares.
#include "Kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace atlasgen::draw {

namespace {

// Unknown names come back as fallback, which colorOpt uses to tell a palette name from any other
// option.
Rgba namedColor(const std::string& n, Rgba fallback) {
    static const std::map<std::string, uint32_t> colors = {
        {"red", 0xc82a38},    {"green", 0x2fae5a},   {"gold", 0xf0b53a},   {"blue", 0x3f7fe0},
        {"fb", 0x3b5ca8},     {"grey", 0x7c818c},    {"purple", 0x8a4fd0}, {"orange", 0xf0862a},
        {"teal", 0x1fa5a0},   {"pink", 0xe0508c},    {"wa", 0x25b864},     {"brown", 0x8a5a2a},
        {"silver", 0xb8c0cc}, {"diamond", 0x6fd6f0}, {"black", 0x202024},  {"white", 0xffffff},
        {"cream", 0xfff3d0},  {"dark", 0x3a0810}};
    auto it = colors.find(n);
    return it == colors.end() ? fallback : hex(it->second);
}

bool endsWith(const std::string& s, const std::string& suf) {
    // The length test comes first, so the unsigned subtraction cannot wrap when s is shorter than
    // the suffix.
    return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}

} // namespace

Rgba colorOpt(const Item& it, Rgba fallback) {
    std::string c = it.opt("color");
    // A non-empty color= settles the result: an unknown name gives fallback without a look at the
    // other options. After '#' the digits are read in base 16, so "#c82a38" gives 0xc82a38;
    // std::stoul throws when no hex digit follows.
    if (!c.empty()) return c[0] == '#' ? hex(std::stoul(c.substr(1), nullptr, 16)) : namedColor(c, fallback);
    for (const auto& o : it.opts) {
        // Alpha 0 marks a miss, so the first option with a visible palette colour wins.
        Rgba none = hex(0, 0);
        Rgba n = namedColor(o, none);
        if (n.a > 0) return n;
    }
    return fallback;
}

bool isDown(const Item& it) {
    return it.has("down") || endsWith(it.name, "_down");
}

// FNV-1a over the bytes; unsigned overflow wraps by definition, so the same string gives the same
// number on each run. The result moves in steps of 0.0001 and ends at 0.9999.
double seed(const std::string& s) {
    unsigned h = 2166136261u;
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return (h % 10000) / 10000.0;
}

TextStyle wordStyle(double size, Rgba color) {
    TextStyle t;
    t.size = size;
    t.color = color;
    t.outline = hex(0x2a0509, 0.85);
    // The outline is 7% of the text size but at least 1.5: size 20 would give 1.4 and gets 1.5,
    // size 40 gets 2.8.
    t.outlineWidth = std::max(1.5, size * 0.07);
    t.shadow = hex(0, 0.45);
    return t;
}

TextStyle goldStyle(double size) {
    // Building on wordStyle keeps its shadow and outline width; the first colour becomes the start
    // of the gradient and color2 the other end.
    TextStyle t = wordStyle(size, hex(0xfff2a8));
    t.gradient = true;
    t.color2 = hex(0xe09a22);
    t.outline = hex(0x4a1a04, 0.95);
    return t;
}

// Rounded box with a vertical gradient, a gold rim and a soft drop shadow.
void rimBox(cairo_t* cr, double x, double y, double w, double h, double r, Rgba top, Rgba bottom, Rgba rim,
            double rimW, bool shadow) {
    // The shadow goes down first, 3 units lower, so the box covers all but its bottom edge.
    if (shadow) {
        roundedRect(cr, x, y + 3, w, h, r);
        setColor(cr, hex(0, 0.35));
        cairo_fill(cr);
    }
    roundedRect(cr, x, y, w, h, r);
    fillVertical(cr, y, y + h, top, bottom);
    cairo_new_path(cr);
    if (rimW > 0) {
        // A stroke is centred on its path, so the outline moves in by half the rim width to keep
        // the rim inside the box: w 100 with rimW 4 strokes a path 96 wide. The radius shrinks
        // with it and stops at 0.
        roundedRect(cr, x + rimW / 2, y + rimW / 2, w - rimW, h - rimW, std::max(0.0, r - rimW / 2));
        cairo_set_line_width(cr, rimW);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
        cairo_pattern_add_color_stop_rgba(p, 0, lighter(rim, 0.4).r, lighter(rim, 0.4).g, lighter(rim, 0.4).b,
                                          rim.a);
        cairo_pattern_add_color_stop_rgba(p, 1, darker(rim, 0.3).r, darker(rim, 0.3).g, darker(rim, 0.3).b,
                                          rim.a);
        cairo_set_source(cr, p);
        cairo_stroke(cr);
        // The context holds its own reference to the pattern until the source changes; this drops
        // the one made here.
        cairo_pattern_destroy(p);
    }
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
    // Covers the upper half alone, fading from alpha at the top to nearly nothing at mid height.
    roundedRect(cr, x, y, w, h / 2, r);
    fillVertical(cr, y, y + h / 2, hex(0xffffff, alpha), hex(0xffffff, 0.02));
    cairo_new_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    // Without a new sub-path cairo would draw a line from the current point to the arc, so several
    // circles could not share one path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// An ellipse of radii rx, ry centred at (cx, cy), turned by rot, added to the path.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double rot) {
    // The path survives cairo_restore while the transform does not, so a later stroke has an even
    // width although the circle was scaled. Both radii must be non-zero, since cairo rejects a
    // scale of 0.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rot);
    cairo_scale(cr, rx, ry);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
}

} // namespace atlasgen::draw
