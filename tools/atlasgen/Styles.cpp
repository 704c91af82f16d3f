/*
 * Paints textures: drawItem finds the function for an item's style name in one table and runs it
 * on the caller's cairo context. The style functions draw in pixels from the top-left corner,
 * sized by the item, and read their variations from its options. They build on shared helpers for
 * boxes, icons, cards, people and gifts, and larger pictures call other styles with Items made up
 * on the spot. Scattered details come from Rand with fixed or name-based seeds, so a given item
 * paints the same way on every run. Shapes are laid back to front, so statement order is layer
 * order.
 */
#include "Styles.h"

#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace atlasgen {

namespace {

// The house palette: green felt, deep red, gold.
const Rgba kFelt = hex(0x12804a), kFeltDark = hex(0x0a4a2a), kRed = hex(0x8c1422), kRedDeep = hex(0x4d0a12),
           kRedNight = hex(0x240409), kGold = hex(0xf5c84c), kGoldDark = hex(0xa8701a),
           kCream = hex(0xfff3d0), kInk = hex(0x2a0509);

// Returns the fallback for an unknown name. colorOpt relies on this: it passes a transparent
// fallback to find out whether a word is a colour at all.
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

// An explicit `color=` wins, either as #RRGGBB or as a name, and an unknown name there gives the
// fallback without looking further. Otherwise the first bare option that names a colour is used,
// so "btn:down,green" comes out green. Text after # that is not a number makes std::stoul throw.
Rgba colorOpt(const Item& it, Rgba fallback) {
    std::string c = it.opt("color");
    if (!c.empty()) return c[0] == '#' ? hex(std::stoul(c.substr(1), nullptr, 16)) : namedColor(c, fallback);
    for (const auto& o : it.opts) {
        Rgba none = hex(0, 0);
        Rgba n = namedColor(o, none);
        // The named colours are opaque, so an alpha of 0 can only be the "not found" value passed
        // in.
        if (n.a > 0) return n;
    }
    return fallback;
}

// The length test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the suffix.
bool endsWith(const std::string& s, const std::string& suf) {
    return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}

// The pressed look can be asked for by option or follow from the texture's name, so a pair such as
// "ok" and "ok_down" needs no extra option.
bool isDown(const Item& it) {
    return it.has("down") || endsWith(it.name, "_down");
}

// Hashes the name's bytes with wrapping unsigned arithmetic and keeps four decimal digits, giving
// 0 to 0.9999. The same name gives the same value, which keeps name-seeded pictures stable.
double seed(const std::string& s) {
    unsigned h = 2166136261u;
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return (h % 10000) / 10000.0;
}

// A small deterministic random sequence.
struct Rand {
    unsigned s;
    // Spreads small neighbouring seeds apart before the first step, since callers pass plain
    // numbers such as 3, 5 and 7.
    explicit Rand(unsigned v) : s(v * 2654435761u + 12345u) {}
    double next() {
        // Unsigned overflow wraps by definition, so the sequence is well defined. The result is
        // taken from bits 8 to 23 because the lowest bits of such a generator repeat quickly; both
        // 0 and 1 can come out.
        s = s * 1664525u + 1013904223u;
        return ((s >> 8) & 0xffff) / 65535.0;
    }
};

// White lettering with a dark rim and shadow that stays legible on any of the coloured boxes. The
// rim is 7% of the size but at least 1.5: size 40 gives 2.8, size 20 gives 1.5. It follows the
// requested size, and drawText does not thin it when it shrinks the text.
TextStyle wordStyle(double size, Rgba color = hex(0xffffff)) {
    TextStyle t;
    t.size = size;
    t.color = color;
    t.outline = hex(0x2a0509, 0.85);
    t.outlineWidth = std::max(1.5, size * 0.07);
    t.shadow = hex(0, 0.45);
    return t;
}

// Starts from wordStyle, so rim width and shadow are shared; only the fill and the rim colour
// change.
TextStyle goldStyle(double size) {
    TextStyle t = wordStyle(size, hex(0xfff2a8));
    t.gradient = true;
    t.color2 = hex(0xe09a22);
    t.outline = hex(0x4a1a04, 0.95);
    return t;
}

// Rounded box with a vertical gradient, a gold rim and a soft drop shadow.
void rimBox(cairo_t* cr, double x, double y, double w, double h, double r, Rgba top, Rgba bottom, Rgba rim,
            double rimW, bool shadow = true) {
    // The shadow is the same box 3 pixels lower, so callers leave at least that much room under
    // the box or it is cut off at the picture's edge.
    if (shadow) {
        roundedRect(cr, x, y + 3, w, h, r);
        setColor(cr, hex(0, 0.35));
        cairo_fill(cr);
    }
    roundedRect(cr, x, y, w, h, r);
    fillVertical(cr, y, y + h, top, bottom);
    // fillVertical keeps its path; without clearing it, the rim's outline below would be added to
    // the box and both would be stroked.
    cairo_new_path(cr);
    if (rimW > 0) {
        // A stroke is centred on its path. Moving the path in by half the rim's width keeps the
        // rim's outer edge on the box: a 4-pixel rim is drawn on a path 2 pixels inside, with the
        // radius reduced to match.
        roundedRect(cr, x + rimW / 2, y + rimW / 2, w - rimW, h - rimW, std::max(0.0, r - rimW / 2));
        cairo_set_line_width(cr, rimW);
        // The rim is lighter than its colour at the top and darker at the bottom, which makes it
        // look raised. Both ends take the rim's alpha, so a translucent rim stays evenly
        // translucent.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
        cairo_pattern_add_color_stop_rgba(p, 0, lighter(rim, 0.4).r, lighter(rim, 0.4).g, lighter(rim, 0.4).b,
                                          rim.a);
        cairo_pattern_add_color_stop_rgba(p, 1, darker(rim, 0.3).r, darker(rim, 0.3).g, darker(rim, 0.3).b,
                                          rim.a);
        cairo_set_source(cr, p);
        cairo_stroke(cr);
        cairo_pattern_destroy(p);
    }
}

// A white sheen over the upper half that fades almost to nothing at the middle; the lower edge is
// left at 0.02 so that no hard line shows.
void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.22) {
    roundedRect(cr, x, y, w, h / 2, r);
    fillVertical(cr, y, y + h / 2, hex(0xffffff, alpha), hex(0xffffff, 0.02));
    cairo_new_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    // Starting a sub-path stops cairo from linking the circle to whatever was drawn before, so
    // several circles can be collected and filled at once.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// An ellipse of radii rx, ry centred at (cx, cy), turned by rot, added to the path.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double rot = 0) {
    // The transform is undone before anyone paints, so the path keeps its elliptical shape while a
    // later stroke has an even width. The radii must not be zero: cairo cannot invert such a scale
    // and puts the context into an error state.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rot);
    cairo_scale(cr, rx, ry);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
}

// Simple line icons and pictograms, drawn centred at (cx, cy) within a square of side s.
// The girl's open eye: white, iris, pupil and a glint; the login picture and its blink clip share it.
void openEye(cairo_t* cr, double ex, double ey) {
    // Fixed pixel sizes, not scaled ones: the white is 20 wide and 12 high. drawGirl and styleEye
    // both place it 20 pixels either side of the face's middle, which is what lets the clip cover
    // the picture.
    ellipse(cr, ex, ey, 10, 6);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    circle(cr, ex, ey, 4.6);
    setColor(cr, hex(0x4a2a10));
    cairo_fill(cr);
    circle(cr, ex, ey, 2.2);
    setColor(cr, hex(0x0a0505));
    cairo_fill(cr);
    circle(cr, ex + 1.5, ey - 1.5, 1.1);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
}

// A tiger's face, front on: ears, flared cheeks, stripes, a white muzzle, amber eyes with slit pupils.
void drawTiger(cairo_t* cr, double cx, double cy, double s) {
    double h = s / 2, lw = std::max(1.2, s * 0.018);
    const Rgba ink = hex(0x2a1206), orange = hex(0xf28a1e), cream = hex(0xfff6e6);
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Here and below, sd is -1 for the left side and 1 for the right, so one set of numbers draws
    // both halves as mirror images.
    for (int sd = -1; sd <= 1; sd += 2) { // ears
        circle(cr, cx + sd * h * 0.6, cy - h * 0.58, h * 0.26);
        // The gradient's centre sits a little above the ear's, so the light seems to come from the
        // top. The fill keeps the circle, which the ink stroke then follows.
        fillRadial(cr, cx + sd * h * 0.6, cy - h * 0.62, h * 0.3, hex(0xffa848), hex(0xc85a0a));
        setColor(cr, ink);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        circle(cr, cx + sd * h * 0.6, cy - h * 0.55, h * 0.14);
        setColor(cr, hex(0xffe8dc));
        cairo_fill(cr);
    }
    // head with cheek tufts
    auto head = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - h * 0.72);
        cairo_curve_to(cr, cx + h * 0.55, cy - h * 0.72, cx + h * 0.8, cy - h * 0.45, cx + h * 0.82,
                       cy - h * 0.05);
        cairo_line_to(cr, cx + h * 0.98, cy + h * 0.16);
        cairo_line_to(cr, cx + h * 0.8, cy + h * 0.2);
        cairo_line_to(cr, cx + h * 0.9, cy + h * 0.36);
        cairo_line_to(cr, cx + h * 0.68, cy + h * 0.42);
        cairo_curve_to(cr, cx + h * 0.5, cy + h * 0.72, cx + h * 0.25, cy + h * 0.8, cx, cy + h * 0.8);
        cairo_curve_to(cr, cx - h * 0.25, cy + h * 0.8, cx - h * 0.5, cy + h * 0.72, cx - h * 0.68,
                       cy + h * 0.42);
        cairo_line_to(cr, cx - h * 0.9, cy + h * 0.36);
        cairo_line_to(cr, cx - h * 0.8, cy + h * 0.2);
        cairo_line_to(cr, cx - h * 0.98, cy + h * 0.16);
        cairo_line_to(cr, cx - h * 0.82, cy - h * 0.05);
        cairo_curve_to(cr, cx - h * 0.8, cy - h * 0.45, cx - h * 0.55, cy - h * 0.72, cx, cy - h * 0.72);
        cairo_close_path(cr);
    };
    head();
    fillRadial(cr, cx, cy - h * 0.2, h * 1.05, hex(0xffb050), darker(orange, 0.12));
    cairo_new_path(cr);
    cairo_save(cr);
    head();
    // Cheek patches and stripes are drawn past the edge of the face on purpose, the side stripes
    // starting at the full h while the tufts end at 0.98 h. The clip trims them to the outline.
    cairo_clip(cr);
    // white cheeks and brows
    for (int sd = -1; sd <= 1; sd += 2) {
        ellipse(cr, cx + sd * h * 0.5, cy + h * 0.32, h * 0.42, h * 0.3);
        setColor(cr, cream);
        cairo_fill(cr);
        ellipse(cr, cx + sd * h * 0.3, cy - h * 0.28, h * 0.16, h * 0.08);
        cairo_fill(cr);
    }
    // stripes: three on the brow, three on each cheek
    setColor(cr, ink);
    // A tapered stroke from a blunt base at (x0, y0) to a point at (x1, y1). (nx, ny) is the
    // direction turned a quarter and scaled to wid: from (0, 0) to (0, 10) with wid 2 it is (-2,
    // 0), so the base spans x -2 to 2. The two ends must differ, or the length divides by zero.
    auto stripe = [&](double x0, double y0, double x1, double y1, double wid) {
        double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy), nx = -dy / len * wid,
               ny = dx / len * wid;
        cairo_move_to(cr, x0 + nx, y0 + ny);
        cairo_curve_to(cr, x0 + dx * 0.5 + nx * 0.8, y0 + dy * 0.5 + ny * 0.8, x1, y1, x1, y1);
        cairo_curve_to(cr, x1, y1, x0 + dx * 0.5 - nx * 0.8, y0 + dy * 0.5 - ny * 0.8, x0 - nx, y0 - ny);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    stripe(cx, cy - h * 0.75, cx, cy - h * 0.38, h * 0.07);
    for (int sd = -1; sd <= 1; sd += 2) {
        stripe(cx + sd * h * 0.22, cy - h * 0.74, cx + sd * h * 0.12, cy - h * 0.45, h * 0.05);
        // The cheek stripes lie 0.17 h apart and lean slightly downwards towards the nose, each a
        // little longer than the one above.
        for (int k = 0; k < 3; ++k) {
            double y = cy - h * 0.08 + k * h * 0.17;
            stripe(cx + sd * h * 1.0, y - h * 0.02, cx + sd * h * (0.58 - k * 0.02), y + h * 0.06, h * 0.055);
        }
    }
    cairo_restore(cr);
    // The outline is drawn after the clip is lifted; inside the clip only the inner half of its
    // width would show.
    head();
    setColor(cr, ink);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // muzzle
    for (int sd = -1; sd <= 1; sd += 2) {
        ellipse(cr, cx + sd * h * 0.16, cy + h * 0.38, h * 0.22, h * 0.17);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
        // Whisker dots, the middle one of three a little lower so that they do not form a straight
        // row.
        for (int k = 0; k < 3; ++k) {
            circle(cr, cx + sd * h * (0.12 + 0.08 * k), cy + h * (0.34 + 0.05 * (k % 2)), h * 0.018);
            setColor(cr, hex(0x6a3a1a));
            cairo_fill(cr);
        }
    }
    // eyes: amber almonds, slit pupils, a glint
    for (int sd = -1; sd <= 1; sd += 2) {
        double ex = cx + sd * h * 0.3, ey = cy - h * 0.08;
        cairo_move_to(cr, ex - h * 0.16, ey + sd * 0 + h * 0.01);
        cairo_curve_to(cr, ex - h * 0.08, ey - h * 0.12, ex + h * 0.08, ey - h * 0.1, ex + h * 0.16, ey);
        cairo_curve_to(cr, ex + h * 0.08, ey + h * 0.09, ex - h * 0.08, ey + h * 0.09, ex - h * 0.16,
                       ey + h * 0.01);
        cairo_close_path(cr);
        // The almond path is filled first and then outlined, with the pupil and glint on top. The
        // pupil is an ellipse 0.06 h wide and 0.15 h high, which gives the slit.
        fillRadial(cr, ex, ey, h * 0.16, hex(0xfff070), hex(0xd89a10));
        setColor(cr, ink);
        cairo_set_line_width(cr, lw * 1.2);
        cairo_stroke(cr);
        ellipse(cr, ex, ey - h * 0.005, h * 0.03, h * 0.075);
        setColor(cr, ink);
        cairo_fill(cr);
        // Subtracting sd puts the glint on the nose side of either eye, keeping the face
        // symmetric.
        circle(cr, ex - sd * h * 0.04, ey - h * 0.04, h * 0.025);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    }
    // nose and mouth
    cairo_move_to(cr, cx - h * 0.13, cy + h * 0.17);
    cairo_curve_to(cr, cx - h * 0.13, cy + h * 0.12, cx + h * 0.13, cy + h * 0.12, cx + h * 0.13,
                   cy + h * 0.17);
    cairo_curve_to(cr, cx + h * 0.1, cy + h * 0.24, cx + h * 0.04, cy + h * 0.29, cx, cy + h * 0.3);
    cairo_curve_to(cr, cx - h * 0.04, cy + h * 0.29, cx - h * 0.1, cy + h * 0.24, cx - h * 0.13,
                   cy + h * 0.17);
    cairo_close_path(cr);
    fillVertical(cr, cy + h * 0.12, cy + h * 0.3, hex(0xe07a70), hex(0xa03a34));
    setColor(cr, ink);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // The mouth is one path with two branches that share the point under the nose; the second
    // move_to returns there before the right half.
    cairo_move_to(cr, cx, cy + h * 0.3);
    cairo_line_to(cr, cx, cy + h * 0.4);
    cairo_curve_to(cr, cx - h * 0.04, cy + h * 0.48, cx - h * 0.14, cy + h * 0.48, cx - h * 0.18,
                   cy + h * 0.42);
    cairo_move_to(cr, cx, cy + h * 0.4);
    cairo_curve_to(cr, cx + h * 0.04, cy + h * 0.48, cx + h * 0.14, cy + h * 0.48, cx + h * 0.18,
                   cy + h * 0.42);
    cairo_stroke(cr);
    // whiskers
    for (int sd = -1; sd <= 1; sd += 2)
        for (int k = 0; k < 3; ++k) {
            // Three whiskers a side start close together and spread: their outer ends lie at 0.3,
            // 0.44 and 0.58 h below the centre while the roots differ by only 0.05 h.
            cairo_move_to(cr, cx + sd * h * 0.34, cy + h * (0.36 + 0.05 * k));
            cairo_curve_to(cr, cx + sd * h * 0.6, cy + h * (0.3 + 0.07 * k), cx + sd * h * 0.8,
                           cy + h * (0.3 + 0.1 * k), cx + sd * h * 0.95, cy + h * (0.3 + 0.14 * k));
            setColor(cr, hex(0xffffff, 0.85));
            cairo_set_line_width(cr, std::max(0.8, lw * 0.6));
            cairo_stroke(cr);
        }
    cairo_restore(cr);
}

// Draws the icon named by kind. The colour c is the main ink, but pictures such as coin, gem,
// wheel and chip bring their own colours and ignore it. An unknown name gives a plain dot, so a
// misspelt icon shows up in the picture and not as an error. The save and restore around the body
// let a branch change line width, dashes or operator freely.
void glyph(cairo_t* cr, const std::string& kind, double cx, double cy, double s, Rgba c) {
    cairo_save(cr);
    setColor(cr, c);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Lines are 11% of the side with a floor of 2, so a 100-pixel icon gets 11 and a tiny one
    // stays visible. Several branches multiply this for a bolder look.
    double h = s / 2, lw = std::max(2.0, s * 0.11);
    cairo_set_line_width(cr, lw);
    if (kind == "close") {
        cairo_move_to(cr, cx - h * 0.55, cy - h * 0.55);
        cairo_line_to(cr, cx + h * 0.55, cy + h * 0.55);
        cairo_move_to(cr, cx + h * 0.55, cy - h * 0.55);
        cairo_line_to(cr, cx - h * 0.55, cy + h * 0.55);
        cairo_set_line_width(cr, lw * 1.4);
        cairo_stroke(cr);
    } else if (kind == "back") {
        cairo_move_to(cr, cx + h * 0.1, cy - h * 0.6);
        cairo_line_to(cr, cx - h * 0.55, cy);
        cairo_line_to(cr, cx + h * 0.1, cy + h * 0.6);
        cairo_move_to(cr, cx - h * 0.5, cy);
        cairo_line_to(cr, cx + h * 0.65, cy);
        cairo_set_line_width(cr, lw * 1.3);
        cairo_stroke(cr);
    } else if (kind == "plus") {
        cairo_move_to(cr, cx - h * 0.6, cy);
        cairo_line_to(cr, cx + h * 0.6, cy);
        cairo_move_to(cr, cx, cy - h * 0.6);
        cairo_line_to(cr, cx, cy + h * 0.6);
        cairo_set_line_width(cr, lw * 1.4);
        cairo_stroke(cr);
    } else if (kind == "check") {
        cairo_move_to(cr, cx - h * 0.6, cy);
        cairo_line_to(cr, cx - h * 0.15, cy + h * 0.5);
        cairo_line_to(cr, cx + h * 0.65, cy - h * 0.5);
        cairo_set_line_width(cr, lw * 1.6);
        cairo_stroke(cr);
    } else if (kind == "coin") {
        circle(cr, cx, cy, h * 0.9);
        // The bright centre lies up and to the left of the coin's middle and the gradient reaches
        // beyond its rim, which shades the lower right side.
        fillRadial(cr, cx - h * 0.3, cy - h * 0.3, h * 1.3, hex(0xfff2a0), hex(0xd08a1c));
        cairo_new_path(cr);
        circle(cr, cx, cy, h * 0.9);
        setColor(cr, hex(0x8a5410));
        cairo_set_line_width(cr, std::max(1.5, s * 0.05));
        cairo_stroke(cr);
        circle(cr, cx, cy, h * 0.66);
        setColor(cr, hex(0xb87a18, 0.9));
        cairo_stroke(cr);
        TextStyle t;
        t.size = s * 0.62;
        t.color = hex(0x9a5c10);
        drawText(cr, "₹", cx - h, cy - h, s, s, t);
    } else if (kind == "coins") {
        // Calls itself for the single coin, from low left to high right. The offsets are -0.35, 0
        // and 0.35 h across and 0.25, -0.03 and -0.31 h down, so later coins overlap earlier ones
        // like a leaning pile.
        for (int i = 0; i < 3; ++i)
            glyph(cr, "coin", cx - h * 0.35 + i * h * 0.35, cy + h * 0.25 - i * h * 0.28, s * 0.7, c);
    } else if (kind == "gem") {
        cairo_move_to(cr, cx - h * 0.85, cy - h * 0.25);
        cairo_line_to(cr, cx - h * 0.45, cy - h * 0.7);
        cairo_line_to(cr, cx + h * 0.45, cy - h * 0.7);
        cairo_line_to(cr, cx + h * 0.85, cy - h * 0.25);
        cairo_line_to(cr, cx, cy + h * 0.85);
        cairo_close_path(cr);
        fillVertical(cr, cy - h, cy + h, hex(0xb8f4ff), hex(0x1e88c8));
        setColor(cr, hex(0x0c4a78));
        cairo_set_line_width(cr, std::max(1.5, s * 0.04));
        cairo_stroke(cr);
        // Facet lines: the girdle across the widest part, then a V from it to the lower tip. They
        // are translucent white, so the blue gradient shows through.
        cairo_move_to(cr, cx - h * 0.85, cy - h * 0.25);
        cairo_line_to(cr, cx + h * 0.85, cy - h * 0.25);
        cairo_move_to(cr, cx - h * 0.3, cy - h * 0.25);
        cairo_line_to(cr, cx, cy + h * 0.85);
        cairo_line_to(cr, cx + h * 0.3, cy - h * 0.25);
        setColor(cr, hex(0xffffff, 0.6));
        cairo_stroke(cr);
    } else if (kind == "clock") {
        circle(cr, cx, cy, h * 0.8);
        setColor(cr, hex(0xfff6e0));
        // Keeping the circle lets the rim follow it in the icon's colour after the cream dial has
        // been filled.
        cairo_fill_preserve(cr);
        setColor(cr, c);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - h * 0.5);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + h * 0.35, cy + h * 0.15);
        cairo_stroke(cr);
    } else if (kind == "gear") {
        // An eight-pointed star whose inner radius is about three quarters of the outer one reads
        // as a toothed wheel.
        star(cr, cx, cy, h * 0.9, h * 0.68, 8, 0);
        cairo_fill(cr);
        circle(cr, cx, cy, h * 0.3);
        // Erases the hub to full transparency, including anything already painted under the icon
        // there. The operator is part of the saved state, so the restore at the end brings back
        // normal painting.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
    } else if (kind == "help") {
        TextStyle t;
        t.size = s * 0.9;
        t.color = c;
        drawText(cr, "?", cx - h, cy - h, s, s, t);
    } else if (kind == "calendar") {
        roundedRect(cr, cx - h * 0.75, cy - h * 0.6, h * 1.5, h * 1.4, h * 0.15);
        cairo_stroke(cr);
        // The filled header covers the top of the outlined page, and the two binding pegs that
        // follow reach from above it down into it.
        cairo_rectangle(cr, cx - h * 0.75, cy - h * 0.6, h * 1.5, h * 0.4);
        cairo_fill(cr);
        cairo_move_to(cr, cx - h * 0.4, cy - h * 0.85);
        cairo_line_to(cr, cx - h * 0.4, cy - h * 0.45);
        cairo_move_to(cr, cx + h * 0.4, cy - h * 0.85);
        cairo_line_to(cr, cx + h * 0.4, cy - h * 0.45);
        cairo_stroke(cr);
        // The nested call saves and restores for itself, so its thicker line does not affect this
        // branch.
        glyph(cr, "check", cx, cy + h * 0.25, s * 0.5, c);
    } else if (kind == "bag") {
        roundedRect(cr, cx - h * 0.7, cy - h * 0.35, h * 1.4, h * 1.15, h * 0.15);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy - h * 0.35, h * 0.38, M_PI, 2 * M_PI);
        cairo_stroke(cr);
    } else if (kind == "trophy") {
        cairo_move_to(cr, cx - h * 0.55, cy - h * 0.75);
        cairo_line_to(cr, cx + h * 0.55, cy - h * 0.75);
        cairo_curve_to(cr, cx + h * 0.55, cy + h * 0.1, cx + h * 0.2, cy + h * 0.25, cx, cy + h * 0.25);
        cairo_curve_to(cr, cx - h * 0.2, cy + h * 0.25, cx - h * 0.55, cy + h * 0.1, cx - h * 0.55,
                       cy - h * 0.75);
        cairo_fill(cr);
        // Each handle is a half circle bulging outwards: the left arc runs from a quarter turn to
        // three quarters, the right one from minus a quarter to plus a quarter.
        cairo_arc(cr, cx - h * 0.55, cy - h * 0.4, h * 0.25, M_PI * 0.5, M_PI * 1.5);
        cairo_stroke(cr);
        cairo_arc(cr, cx + h * 0.55, cy - h * 0.4, h * 0.25, -M_PI * 0.5, M_PI * 0.5);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx - h * 0.1, cy + h * 0.2, h * 0.2, h * 0.4);
        cairo_rectangle(cr, cx - h * 0.45, cy + h * 0.6, h * 0.9, h * 0.2);
        cairo_fill(cr);
    } else if (kind == "scroll") {
        roundedRect(cr, cx - h * 0.6, cy - h * 0.75, h * 1.2, h * 1.5, h * 0.12);
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx - h * 0.35, cy - h * 0.35 + i * h * 0.35);
            cairo_line_to(cr, cx + h * 0.35, cy - h * 0.35 + i * h * 0.35);
        }
        cairo_stroke(cr);
    } else if (kind == "bell") {
        cairo_move_to(cr, cx - h * 0.7, cy + h * 0.45);
        cairo_curve_to(cr, cx - h * 0.5, cy + h * 0.2, cx - h * 0.6, cy - h * 0.75, cx, cy - h * 0.75);
        cairo_curve_to(cr, cx + h * 0.6, cy - h * 0.75, cx + h * 0.5, cy + h * 0.2, cx + h * 0.7,
                       cy + h * 0.45);
        cairo_close_path(cr);
        cairo_fill(cr);
        circle(cr, cx, cy + h * 0.62, h * 0.16);
        cairo_fill(cr);
    } else if (kind == "friends") {
        circle(cr, cx - h * 0.3, cy - h * 0.35, h * 0.28);
        circle(cr, cx + h * 0.35, cy - h * 0.3, h * 0.24);
        cairo_fill(cr);
        cairo_arc(cr, cx - h * 0.3, cy + h * 0.55, h * 0.5, M_PI, 2 * M_PI);
        // cairo joins this arc to the end of the first by a line. Both arcs end at cy + 0.55 h, so
        // the line runs along the common base and the two pairs of shoulders fill as one shape.
        cairo_arc(cr, cx + h * 0.38, cy + h * 0.55, h * 0.42, M_PI, 2 * M_PI);
        cairo_fill(cr);
    } else if (kind == "person") {
        circle(cr, cx, cy - h * 0.35, h * 0.35);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy + h * 0.75, h * 0.7, M_PI, 2 * M_PI);
        cairo_fill(cr);
    } else if (kind == "search") {
        circle(cr, cx - h * 0.15, cy - h * 0.15, h * 0.45);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + h * 0.2, cy + h * 0.2);
        cairo_line_to(cr, cx + h * 0.7, cy + h * 0.7);
        cairo_set_line_width(cr, lw * 1.5);
        cairo_stroke(cr);
    } else if (kind == "trash") {
        cairo_rectangle(cr, cx - h * 0.5, cy - h * 0.4, h, h * 1.15);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - h * 0.7, cy - h * 0.55);
        cairo_line_to(cr, cx + h * 0.7, cy - h * 0.55);
        cairo_move_to(cr, cx - h * 0.2, cy - h * 0.75);
        cairo_line_to(cr, cx + h * 0.2, cy - h * 0.75);
        cairo_stroke(cr);
    } else if (kind == "pencil") {
        cairo_move_to(cr, cx - h * 0.6, cy + h * 0.6);
        cairo_line_to(cr, cx - h * 0.45, cy + h * 0.2);
        cairo_line_to(cr, cx + h * 0.35, cy - h * 0.6);
        cairo_line_to(cr, cx + h * 0.6, cy - h * 0.35);
        cairo_line_to(cr, cx - h * 0.2, cy + h * 0.45);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (kind == "facebook") {
        TextStyle t;
        t.size = s * 0.95;
        t.color = c;
        t.family = "DejaVu Sans";
        drawText(cr, "f", cx - h, cy - h * 0.95, s, s, t);
    } else if (kind == "phone") {
        roundedRect(cr, cx - h * 0.4, cy - h * 0.75, h * 0.8, h * 1.5, h * 0.15);
        cairo_stroke(cr);
        circle(cr, cx, cy + h * 0.5, h * 0.08);
        cairo_fill(cr);
    } else if (kind == "play") {
        cairo_move_to(cr, cx - h * 0.35, cy - h * 0.55);
        cairo_line_to(cr, cx + h * 0.6, cy);
        cairo_line_to(cr, cx - h * 0.35, cy + h * 0.55);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (kind == "gift") {
        cairo_rectangle(cr, cx - h * 0.7, cy - h * 0.2, h * 1.4, h * 0.95);
        setColor(cr, hex(0xe03a4a));
        cairo_fill(cr);
        cairo_rectangle(cr, cx - h * 0.8, cy - h * 0.45, h * 1.6, h * 0.3);
        setColor(cr, hex(0xf04a5a));
        cairo_fill(cr);
        setColor(cr, hex(0xffd84a));
        cairo_rectangle(cr, cx - h * 0.12, cy - h * 0.45, h * 0.24, h * 1.2);
        cairo_fill(cr);
        cairo_set_line_width(cr, lw);
        cairo_arc(cr, cx - h * 0.3, cy - h * 0.6, h * 0.22, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, cx + h * 0.3, cy - h * 0.6, h * 0.22, 0, 2 * M_PI);
        cairo_stroke(cr);
    } else if (kind == "wheel") {
        // Eight slices of 45 degrees, alternately gold and red. Each starts at the centre, and the
        // arc adds the first radius by itself; closing the path adds the second.
        for (int i = 0; i < 8; ++i) {
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, h * 0.85, i * M_PI / 4, (i + 1) * M_PI / 4);
            cairo_close_path(cr);
            setColor(cr, i % 2 ? hex(0xf5c84c) : hex(0xc82a38));
            cairo_fill(cr);
        }
        circle(cr, cx, cy, h * 0.85);
        setColor(cr, hex(0x6a3a08));
        cairo_stroke(cr);
        circle(cr, cx, cy, h * 0.15);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    } else if (kind == "music" || kind == "speaker") {
        if (kind == "music") {
            circle(cr, cx - h * 0.35, cy + h * 0.45, h * 0.22);
            circle(cr, cx + h * 0.45, cy + h * 0.3, h * 0.22);
            cairo_fill(cr);
            cairo_move_to(cr, cx - h * 0.15, cy + h * 0.45);
            cairo_line_to(cr, cx - h * 0.15, cy - h * 0.6);
            cairo_line_to(cr, cx + h * 0.65, cy - h * 0.75);
            cairo_line_to(cr, cx + h * 0.65, cy + h * 0.3);
            cairo_stroke(cr);
        } else {
            cairo_move_to(cr, cx - h * 0.75, cy - h * 0.25);
            cairo_line_to(cr, cx - h * 0.4, cy - h * 0.25);
            cairo_line_to(cr, cx, cy - h * 0.65);
            cairo_line_to(cr, cx, cy + h * 0.65);
            cairo_line_to(cr, cx - h * 0.4, cy + h * 0.25);
            cairo_line_to(cr, cx - h * 0.75, cy + h * 0.25);
            cairo_close_path(cr);
            cairo_fill(cr);
            // Sound waves: arcs of 0.8 radians, about 46 degrees, above and below the axis, at two
            // radii round nearly the same point as the cone's mouth.
            cairo_arc(cr, cx + h * 0.05, cy, h * 0.4, -0.8, 0.8);
            cairo_stroke(cr);
            cairo_arc(cr, cx + h * 0.05, cy, h * 0.7, -0.8, 0.8);
            cairo_stroke(cr);
        }
    } else if (kind == "book") {
        cairo_move_to(cr, cx, cy - h * 0.5);
        cairo_curve_to(cr, cx - h * 0.3, cy - h * 0.7, cx - h * 0.6, cy - h * 0.7, cx - h * 0.8,
                       cy - h * 0.55);
        cairo_line_to(cr, cx - h * 0.8, cy + h * 0.6);
        cairo_curve_to(cr, cx - h * 0.6, cy + h * 0.45, cx - h * 0.3, cy + h * 0.45, cx, cy + h * 0.65);
        cairo_curve_to(cr, cx + h * 0.3, cy + h * 0.45, cx + h * 0.6, cy + h * 0.45, cx + h * 0.8,
                       cy + h * 0.6);
        cairo_line_to(cr, cx + h * 0.8, cy - h * 0.55);
        cairo_curve_to(cr, cx + h * 0.6, cy - h * 0.7, cx + h * 0.3, cy - h * 0.7, cx, cy - h * 0.5);
        cairo_close_path(cr);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, cy - h * 0.5);
        cairo_line_to(cr, cx, cy + h * 0.65);
        cairo_stroke(cr);
    } else if (kind == "flame") {
        // The left side turns back in towards the tip in a second curve, which gives the flame its
        // notch; the gradient runs over the full icon height.
        cairo_move_to(cr, cx, cy - h * 0.85);
        cairo_curve_to(cr, cx + h * 0.9, cy - h * 0.1, cx + h * 0.6, cy + h * 0.85, cx, cy + h * 0.85);
        cairo_curve_to(cr, cx - h * 0.6, cy + h * 0.85, cx - h * 0.8, cy, cx - h * 0.25, cy - h * 0.35);
        cairo_curve_to(cr, cx - h * 0.2, cy, cx, cy - h * 0.2, cx, cy - h * 0.85);
        cairo_close_path(cr);
        fillVertical(cr, cy - h, cy + h, hex(0xffe066), hex(0xe8401a));
        cairo_new_path(cr);
    } else if (kind == "star") {
        star(cr, cx, cy, h * 0.9, h * 0.4, 5);
        cairo_fill(cr);
    } else if (kind == "crown") {
        cairo_move_to(cr, cx - h * 0.8, cy + h * 0.5);
        cairo_line_to(cr, cx - h * 0.85, cy - h * 0.45);
        cairo_line_to(cr, cx - h * 0.4, cy);
        cairo_line_to(cr, cx, cy - h * 0.7);
        cairo_line_to(cr, cx + h * 0.4, cy);
        cairo_line_to(cr, cx + h * 0.85, cy - h * 0.45);
        cairo_line_to(cr, cx + h * 0.8, cy + h * 0.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (kind == "cards") {
        // Three cards turned by -0.35, 0 and 0.35 radians round a point half of h below the
        // centre, like a held hand. Being drawn left to right, the right card lies on top. They
        // show a spade, a heart and a diamond.
        for (int i = 0; i < 3; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy + h * 0.5);
            cairo_rotate(cr, (i - 1) * 0.35);
            // The card is placed above the origin because the rotation is about the lower end; its
            // bottom edge stays 0.2 h above the pivot.
            roundedRect(cr, -h * 0.35, -h * 1.2, h * 0.7, h, h * 0.08);
            setColor(cr, hex(0xfffaf0));
            cairo_fill_preserve(cr);
            setColor(cr, hex(0x6a4a20));
            cairo_set_line_width(cr, std::max(1.0, s * 0.02));
            cairo_stroke(cr);
            suitPath(cr, i == 1 ? 2 : (i == 0 ? 1 : 4), 0, -h * 0.7, h * 0.4);
            setColor(cr, i == 0 ? hex(0x111111) : hex(0xd0202a));
            cairo_fill(cr);
            cairo_restore(cr);
        }
    } else if (kind == "tiger") {
        drawTiger(cr, cx, cy, s);
    } else if (kind == "joker") {
        TextStyle t;
        t.size = s * 0.8;
        t.color = c;
        drawText(cr, "J", cx - h, cy - h, s, s, t);
        star(cr, cx + h * 0.55, cy - h * 0.55, h * 0.25, h * 0.1, 5);
        cairo_fill(cr);
    } else if (kind == "eye") {
        cairo_move_to(cr, cx - h * 0.85, cy);
        cairo_curve_to(cr, cx - h * 0.4, cy - h * 0.6, cx + h * 0.4, cy - h * 0.6, cx + h * 0.85, cy);
        cairo_curve_to(cr, cx + h * 0.4, cy + h * 0.6, cx - h * 0.4, cy + h * 0.6, cx - h * 0.85, cy);
        cairo_stroke(cr);
        circle(cr, cx, cy, h * 0.25);
        cairo_fill(cr);
    } else if (kind == "ad") {
        roundedRect(cr, cx - h * 0.8, cy - h * 0.55, h * 1.6, h * 1.1, h * 0.15);
        cairo_stroke(cr);
        glyph(cr, "play", cx, cy, s * 0.6, c);
    } else if (kind == "chip") {
        circle(cr, cx, cy, h * 0.85);
        setColor(cr, hex(0xc82a38));
        cairo_fill(cr);
        cairo_set_line_width(cr, h * 0.18);
        {
            // The white spots are the dashes of one thick circle, with dash and gap both 0.3 h so
            // that they grow with the icon. The pattern is switched off before the cream middle is
            // drawn.
            const double dash[] = {h * 0.3, h * 0.3};
            cairo_set_dash(cr, dash, 2, 0);
        }
        circle(cr, cx, cy, h * 0.72);
        setColor(cr, hex(0xffffff));
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        circle(cr, cx, cy, h * 0.45);
        setColor(cr, hex(0xf5e6c0));
        cairo_fill(cr);
    } else if (kind == "link") {
        cairo_set_line_width(cr, lw * 1.2);
        // Two outlined pills, the first from -0.8 h to 0.15 h and the second from -0.15 h to 0.8
        // h, so they overlap by 0.3 h and look hooked together.
        roundedRect(cr, cx - h * 0.8, cy - h * 0.3, h * 0.95, h * 0.6, h * 0.3);
        cairo_stroke(cr);
        roundedRect(cr, cx - h * 0.15, cy - h * 0.3, h * 0.95, h * 0.6, h * 0.3);
        cairo_stroke(cr);
    } else {
        circle(cr, cx, cy, h * 0.6);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// ---------------------------------------------------------------- backgrounds

void paisley(cairo_t* cr, double cx, double cy, double r, Rgba c) {
    cairo_save(cr);
    setColor(cr, c);
    cairo_set_line_width(cr, 2);
    for (int k = 0; k < 3; ++k) {
        circle(cr, cx, cy, r * (0.45 + 0.27 * k));
        cairo_stroke(cr);
    }
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8;
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * r * 1.2, cy + std::sin(a) * r * 1.2);
        cairo_rotate(cr, a);
        cairo_scale(cr, 1, 0.45);
        circle(cr, 0, 0, r * 0.18);
        cairo_restore(cr);
        // The fill comes after the transform is dropped; the path already holds the flattened,
        // turned petal, so only the painting happens in plain coordinates.
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Builds the hall from the back forward: a red glow, ornaments, light rays, floor and a darkened
// border. The later layers are translucent, so the glow stays visible through them.
void bgHall(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    cairo_rectangle(cr, 0, 0, w, h);
    fillRadial(cr, w / 2, h * 0.42, std::max(w, h) * 0.75, hex(0x9a1c2a), hex(0x2a0509));
    cairo_new_path(cr);
    // gold mandalas and a damask grid
    Rand rnd(7);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 9; ++i) {
            // Odd rows shift by half a column, w / 16, as bricks do. The outermost ornaments are
            // centred on the picture's edges and are cut there, so the pattern seems to run on.
            double x = i * w / 8 + (j % 2) * w / 16, y = j * h / 5;
            paisley(cr, x, y, 38, hex(0xf5c84c, 0.07));
        }
    paisley(cr, w / 2, h * 0.5, 260, hex(0xf5c84c, 0.10));
    // light rays from the top
    for (int i = 0; i < 14; ++i) {
        // Fourteen thin wedges 9 degrees apart, from 27 to 144 degrees, each 0.02 radians wide.
        // They share a tip a fifth of the height above the picture, so only their widening parts
        // are seen.
        double a0 = M_PI * (0.15 + i * 0.05), a1 = a0 + 0.02;
        cairo_move_to(cr, w / 2, -h * 0.2);
        cairo_line_to(cr, w / 2 + std::cos(a0) * w * 1.2, -h * 0.2 + std::sin(a0) * w * 1.2);
        cairo_line_to(cr, w / 2 + std::cos(a1) * w * 1.2, -h * 0.2 + std::sin(a1) * w * 1.2);
        cairo_close_path(cr);
        setColor(cr, hex(0xffd070, 0.035));
        cairo_fill(cr);
    }
    // stage floor
    cairo_rectangle(cr, 0, h * 0.86, w, h * 0.14);
    // The floor's shade starts fully transparent at its upper edge, so it blends into the wall and
    // the gold line alone marks the border.
    fillVertical(cr, h * 0.86, h, hex(0x3a0710, 0.0), hex(0x140205, 0.9));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h * 0.86);
    cairo_line_to(cr, w, h * 0.86);
    setColor(cr, hex(0xf5c84c, 0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // vignette
    cairo_rectangle(cr, 0, 0, w, h);
    // Black that is transparent in the middle and reaches 45% at a radius of 0.7 times the longer
    // side, which leaves the centre unaffected and darkens the corners the most.
    fillRadial(cr, w / 2, h / 2, std::max(w, h) * 0.7, hex(0, 0), hex(0, 0.45));
    cairo_new_path(cr);
    (void)rnd;
}

// Cloth: a fine twill of diagonal threads, thread-level speckle and a soft mottling, as a white or
// black overlay of low alpha to lay over the felt's colour; drawn for the rows y0 to h.
void clothOverlay(cairo_t* cr, double y0, double w, double h, unsigned seedValue) {
    int W = static_cast<int>(w), H = static_cast<int>(h), Y0 = static_cast<int>(y0);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H - Y0);
    // cairo needs pending drawing flushed before its pixels are touched directly and must be told
    // afterwards with cairo_surface_mark_dirty, or it may work from stale content.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Rows may be padded, so the next row is found through the stride and not through W * 4.
    int stride = cairo_image_surface_get_stride(s);
    // mottling: a coarse random grid, interpolated
    const int cell = 48, gw = W / cell + 2, gh = H / cell + 2;
    std::vector<double> grid(static_cast<size_t>(gw * gh));
    Rand rnd(seedValue);
    // Grid values are centred on zero so that mottling lightens as often as it darkens.
    for (double& g : grid)
        g = rnd.next() - 0.5;
    unsigned hs = seedValue * 2654435761u + 1;
    // y counts in picture rows, not image rows, so the weave and grid cells stay tied to the
    // picture whatever y0 is; only the row address subtracts Y0.
    for (int y = Y0; y < H; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + (y - Y0) * stride);
        int gy = y / cell;
        double fy = (y % cell) / double(cell);
        // Smooths the fraction so that the slope is zero at cell borders, where plain
        // interpolation would show creases: 0.25 becomes about 0.16 and 0.5 stays 0.5.
        fy = fy * fy * (3 - 2 * fy);
        for (int x = 0; x < W; ++x) {
            int gx = x / cell;
            double fx = (x % cell) / double(cell);
            fx = fx * fx * (3 - 2 * fx);
            double a = grid[gy * gw + gx], b = grid[gy * gw + gx + 1], c = grid[(gy + 1) * gw + gx],
                   d = grid[(gy + 1) * gw + gx + 1];
            // Blends the four surrounding grid points, first along x in the upper and lower pair,
            // then along y between the two results.
            double mottle = (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
            // twill: threads running down to the right, crossed by a finer weft
            int t = (x + 2 * y) % 6;
            // Odd rows are weakened to 70%, which gives the faint cross thread.
            double twill = (t < 3 ? 0.5 : -0.5) * ((y % 2) ? 0.7 : 1.0);
            // A second running sequence gives one speck per pixel; it is kept apart from rnd so
            // that the grid's size does not affect the specks.
            hs = hs * 1664525u + 1013904223u;
            double speck = ((hs >> 9) & 0xff) / 255.0 - 0.5;
            // The three parts reach at most 0.045, 0.04 and 0.035, together 0.12, or an alpha of
            // 30 out of 255. That is why the overlay tints the felt without hiding it.
            double v = twill * 0.09 + speck * 0.08 + mottle * 0.07;
            uint32_t al = static_cast<uint32_t>(std::min(1.0, std::fabs(v)) * 255);
            // The format stores premultiplied colour: white at alpha al must have al in the other
            // channels too, and black has zeros there. Full white with a low alpha would be an
            // invalid pixel.
            row[x] = v > 0 ? (al << 24) | (al << 16) | (al << 8) | al : (al << 24);
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_set_source_surface(cr, s, 0, Y0);
    // Paints through the current clip, with the image's first row put back at Y0.
    cairo_paint(cr);
    cairo_surface_destroy(s);
}

// The table: a padded leather rail around a cloth felt, lit from above.
void bgFelt(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    cairo_rectangle(cr, 0, 0, w, h);
    fillRadial(cr, w / 2, h / 2, w * 0.7, hex(0x5a1420), hex(0x1a0306));
    cairo_new_path(cr);
    for (int i = 0; i < 12; ++i)
        paisley(cr, (i % 6) * w / 5, (i / 6) * h, 60, hex(0xf5c84c, 0.05));
    // The table's middle is a little above the picture's: with a half height of 40% it spans from
    // 7% to 87% of the height, leaving more floor below than above.
    double cx = w / 2, cy = h * 0.47, rx = w * 0.46, ry = h * 0.40;
    const double rail = 38; // the rail's width; the felt starts inside it
    // Adds an oval without clearing the path, so two can be combined into a ring. The scale is
    // undone before stroking; otherwise lines would be thicker at the sides than at the top.
    auto ovalSub = [&](double ex, double ey) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, ex, ey);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    auto oval = [&](double ex, double ey) {
        cairo_new_path(cr);
        ovalSub(ex, ey);
    };
    // the table's shadow on the floor
    for (int k = 0; k < 4; ++k) {
        oval(rx + 6 + k * 5, ry + 12 + k * 5);
        setColor(cr, hex(0, 0.16));
        cairo_fill(cr);
    }
    // felt: a lit cloth, brighter under the lamp
    oval(rx - rail, ry - rail);
    fillRadial(cr, cx, cy - ry * 0.25, rx * 0.95, hex(0x22a862), hex(0x0a4426));
    cairo_new_path(cr);
    cairo_save(cr);
    oval(rx - rail, ry - rail);
    cairo_clip(cr);
    // The arguments are the rows between the table's top and bottom; the clip set just above keeps
    // the weave on the felt.
    clothOverlay(cr, cy - ry, w, cy + ry, 11);
    // the rail's shadow falling on the cloth
    for (int k = 0; k < 10; ++k) {
        oval(rx - rail - k * 2.2, ry - rail - k * 2.2);
        setColor(cr, hex(0, 0.05));
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // a stitched line a little inside the felt's edge
    oval(rx - rail - 26, ry - rail - 26);
    setColor(cr, hex(0xf5c84c, 0.3));
    cairo_set_line_width(cr, 2);
    const double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // the rail: a padded leather tube, shaded across its width (light on the upper curve) and lit
    // from above along the table
    const Rgba leather = hex(0x5a1018);
    // The tube is built of twenty oval strokes. They lie 1.9 apart (38 / 20) and are 3.1 wide, so
    // they overlap and no felt or floor shows between them.
    const int bands = 20;
    for (int k = 0; k < bands; ++k) {
        double t = (k + 0.5) / bands;                           // 0 outer edge, 1 inner edge
        // The sine is 0 at both edges and 1 in the middle, like the height of a half round.
        double prof = std::sin(t * M_PI);                       // the tube's roundness
        // A narrow bell curve centred at 0.3 of the width, towards the outer edge: it is 1 there
        // and has dropped to about 0.37 at 0.2 and 0.4.
        double shine = std::exp(-std::pow((t - 0.3) / 0.1, 2)); // the highlight line
        // The base shade goes from dark at the edges to slightly lightened leather on the crest;
        // the exponent below 1 widens the bright part. The pink highlight is then mixed in by at
        // most half.
        Rgba c = mix(darker(leather, 0.7), lighter(leather, 0.08), std::pow(prof, 0.8));
        c = mix(c, hex(0xe07880), shine * 0.5);
        oval(rx - t * rail, ry - t * rail);
        setColor(cr, c);
        cairo_set_line_width(cr, rail / bands + 1.2);
        cairo_stroke(cr);
    }
    // light from above, shade below, over the whole rail
    cairo_save(cr);
    oval(rx, ry);
    // With the even-odd rule the area inside both ovals counts as outside, so the clip is the ring
    // between them and the felt is left alone.
    ovalSub(rx - rail, ry - rail);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, cy - ry, w, 2 * ry);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - ry, 0, cy + ry);
    // Warm white at 16% on top fades out by 45% of the height, then turns to black, reaching 35%
    // at the bottom. Laid over the bands, it makes the far side of the rail lighter than the near
    // side.
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.85, 0.8, 0.16);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // stitching along both sides of the padding
    const double stitch[] = {5, 4};
    cairo_set_dash(cr, stitch, 2, 0);
    // Two seams at 16% and 84% of the rail's width, about 6 and 32 pixels in. Each is a dark
    // dashed line with a thinner pale one 0.8 higher, which gives the thread a lit upper side.
    for (double t : {0.16, 0.84}) {
        oval(rx - t * rail, ry - t * rail);
        setColor(cr, t < 0.5 ? hex(0x12020a, 0.45) : hex(0x12020a, 0.35));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        oval(rx - t * rail, ry - t * rail - 0.8);
        setColor(cr, hex(0xffc8c8, 0.28));
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);
    // Lifts the ring-shaped clip; the gold trims sit across its borders and would lose half their
    // width inside it.
    cairo_restore(cr);
    // gold trim on both edges of the rail
    oval(rx, ry);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    oval(rx - rail, ry - rail);
    setColor(cr, kGoldDark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A fine pale line one pixel outside the inner trim's middle gives the gold an edge that
    // catches the light.
    oval(rx - rail + 1, ry - rail + 1);
    setColor(cr, hex(0xffe9a0, 0.8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // table name in the felt
    TextStyle t;
    t.size = 64;
    t.color = hex(0xffffff, 0.07);
    // The name and the suits below are at 6 to 7% white, so they look woven in and do not compete
    // with cards laid over them.
    drawText(cr, it.label.empty() ? "TEEN PATTI" : it.label, cx - 400, cy + ry * 0.25, 800, 90, t);
    for (int s = 1; s <= 4; ++s) {
        // The four suits stand 60 apart at -90, -30, 30 and 90 from the middle.
        suitPath(cr, s, cx - 90 + (s - 1) * 60, cy + ry * 0.2, 34);
        setColor(cr, hex(0xffffff, 0.06));
        cairo_fill(cr);
    }
}

void drawLogo(cairo_t* cr, double w, double h, const std::string& label);

// Layers a purple wall, a red glow, blurred lights and a table edge. With `logo` the logo is drawn
// and the chips are left out; without it the chips lie on the table.
void bgLogin(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, hex(0x3a0a28), hex(0x12020a));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    fillRadial(cr, w * 0.7, h * 0.35, w * 0.6, hex(0xb02038, 0.55), hex(0xb02038, 0));
    cairo_new_path(cr);
    Rand rnd(3);
    for (int i = 0; i < 70; ++i) {
        // Each light takes four numbers from rnd: position, radius, then strength. The chips
        // further down go on with the same sequence, so changing the number of lights or draws
        // here also moves the chips.
        double x = rnd.next() * w, y = rnd.next() * h * 0.8, r = 8 + rnd.next() * 40;
        circle(cr, x, y, r);
        fillRadial(cr, x, y, r, hex(0xffd27a, 0.18 * rnd.next() + 0.03), hex(0xffd27a, 0));
        cairo_new_path(cr);
    }
    paisley(cr, w * 0.22, h * 0.5, 300, hex(0xf5c84c, 0.07));
    // A table edge along the bottom, with chips on the login picture. The edge lies above the
    // module's loading text (y 694 to 738) and bar (740 to 790) on the start picture, and at the
    // same height on the login picture, so the change from the one to the other does not move it.
    double edge = h * 0.735;
    cairo_rectangle(cr, 0, edge, w, h - edge);
    fillVertical(cr, edge, h, hex(0x0e5a32), hex(0x062a16));
    cairo_save(cr);
    // fillVertical left the table's rectangle as the path, and it becomes the clip for the weave
    // and the shadow below the edge.
    cairo_clip(cr);
    clothOverlay(cr, edge, w, h, 5);
    cairo_rectangle(cr, 0, edge, w, 24);
    // A 24-pixel fade from 35% black to nothing just under the edge makes the cloth look set back
    // from the gold line.
    fillVertical(cr, edge, edge + 24, hex(0, 0.35), hex(0, 0));
    cairo_new_path(cr);
    cairo_restore(cr);
    cairo_move_to(cr, 0, edge);
    cairo_line_to(cr, w, edge);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 6 && !it.has("logo"); ++i) {
        // Chips stand 230 apart starting at 80, with up to 60 pixels of random shift across and 30
        // down, so the row does not look ruled.
        double x = 80 + i * 230 + rnd.next() * 60, y = h * 0.86 + rnd.next() * 30;
        glyph(cr, "chip", x, y, 70, kRed);
    }
    if (it.has("logo")) {
        cairo_save(cr);
        // The logo draws from its own origin, so the context is moved to centre its 640-wide area.
        cairo_translate(cr, (w - 640) / 2, h * 0.22);
        drawLogo(cr, 640, 220, it.label);
        cairo_restore(cr);
    }
}

void bgNewbie(cairo_t* cr, const Item& it) {
    // With `table` the felt picture is used whole, including its own use of the label; the title
    // below belongs to the hall version only.
    if (it.has("table")) return bgFelt(cr, it);
    bgHall(cr, it);
    TextStyle t = goldStyle(56);
    // At a quarter of the alpha and with rim and shadow off, the title is a watermark. Both
    // gradient colours need the alpha, since drawText fades from one to the other.
    t.color = hex(0xfff2a8, 0.25);
    t.color2 = hex(0xe09a22, 0.25);
    t.outline = hex(0, 0);
    t.shadow = hex(0, 0);
    // high on the picture: the guide's speech bubble begins at y 150
    drawText(cr, it.label, 0, it.h * 0.035, it.w, 90, t);
}

// ---------------------------------------------------------------- boxes and buttons

void styleDimmer(cairo_t* cr, const Item& it) {
    cairo_set_source_rgba(cr, 0, 0, 0, it.num("alpha", 0.65));
    cairo_paint(cr);
}

void styleWhite(cairo_t* cr, const Item& it) {
    cairo_set_source_rgba(cr, 1, 1, 1, it.num("alpha", 1.0));
    cairo_paint(cr);
}

void styleSolid(cairo_t* cr, const Item& it) {
    Rgba c = colorOpt(it, kRed);
    // Replaces whatever alpha the colour had, so `alpha=` is the single control of transparency
    // here.
    c.a = it.num("alpha", 1.0);
    setColor(cr, c);
    cairo_paint(cr);
}

// The pressed look drops by 2 pixels, loses its shadow and sheen, turns darker and gets a
// brighter, thicker rim with an inner glow. Both looks share the same outer size, so one can
// replace the other without the button moving.
void styleButton(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, m = 3;
    bool down = isDown(it);
    Rgba c = colorOpt(it, hex(0xc82a38));
    // Corners take 32% of the height up to 24 pixels: 60 high gives 19.2, and from 75 upwards the
    // cap applies. `round` turns the ends into half circles.
    double r = std::min(h * 0.32, 24.0);
    if (it.has("round")) r = h / 2 - m;
    double yOff = down ? 2 : 0;
    Rgba top = down ? darker(c, 0.15) : lighter(c, 0.28), bottom = down ? darker(c, 0.45) : darker(c, 0.3);
    // Beyond the margins the box is 3 pixels shorter than the picture, which is the room rimBox
    // needs for its shadow and a pressed button needs to sink.
    rimBox(cr, m, m + yOff, w - 2 * m, h - 2 * m - 3, r, top, bottom, down ? hex(0xffe27a) : kGold,
           down ? 3.5 : 2.5, !down);
    if (!down)
        gloss(cr, m + 4, m + 3, w - 2 * m - 8, h - 2 * m - 10, r * 0.8);
    else {
        roundedRect(cr, m + 3, m + yOff + 3, w - 2 * m - 6, h - 2 * m - 9, r);
        setColor(cr, hex(0xfff0a0, 0.18));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    std::string icon = it.opt("icon");
    // The word keeps clear of the rim: more room where the corners round off.
    double pad = std::max(14.0, r * 0.8);
    // Without an icon, a 200 by 60 button has r 19.2 and pad 15.36, so the text box starts at
    // 18.36 and is 163.28 wide.
    double tx = m + pad, tw = w - 2 * m - 2 * pad;
    if (!icon.empty()) {
        double s = std::min(h * 0.55, w * 0.3);
        // An icon alone is centred; with a label, or with `iconleft`, it stands at the left.
        double ix = it.label.empty() && !it.has("iconleft") ? w / 2 : m + 10 + s / 2;
        glyph(cr, icon, ix, h / 2 - 1 + yOff, s, hex(0xffffff));
        if (!it.label.empty()) {
            // The text starts 6 pixels after the icon. In the 200 by 60 case the icon is 33 wide,
            // centred at 29.5, so the text runs from 52 for about 130 pixels.
            tx = ix + s / 2 + 6;
            tw = w - tx - m - pad;
        }
    }
    if (!it.label.empty()) {
        TextStyle t = wordStyle(it.num("size", h * 0.42), down ? hex(0xfff6c8) : hex(0xffffff));
        drawText(cr, it.label, tx, m + yOff, tw, h - 2 * m - 4, t);
    }
}

// A list row that is its own button (`deep`): white words on it in both states, so the selected
// look is a brighter crimson with a gold rim and a gold marker, not the gold of a selected tab.
void deepRow(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    bool down = isDown(it);
    double r = std::min(h * 0.3, 16.0);
    if (down) {
        rimBox(cr, 2, 2, w - 4, h - 6, r, hex(0xc0303f), hex(0x6a0a18), kGold, 3);
        cairo_save(cr);
        // The clip keeps the glow and the square marker inside the rounded corners; they would
        // stick out of the rim otherwise.
        roundedRect(cr, 2, 2, w - 4, h - 6, r);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        // A warm light centred on the top edge and a little right of the middle; it fades to the
        // same colour at alpha 0, so it does not darken on the way.
        fillRadial(cr, w * 0.6, 0, w * 0.55, hex(0xffd27a, 0.22), hex(0xffd27a, 0));
        cairo_new_path(cr);
        cairo_rectangle(cr, 2, 2, 7, h - 6);
        fillVertical(cr, 2, h - 4, hex(0xffe9a0), hex(0xc8901c));
        cairo_new_path(cr);
        cairo_restore(cr);
    } else {
        rimBox(cr, 2, 2, w - 4, h - 6, r, hex(0x7a2030), hex(0x4a0a16), hex(0xf5c84c, 0.6), 2);
    }
}

void styleTab(cairo_t* cr, const Item& it) {
    // Passes the whole job on: deepRow draws no label, so the rows stay without baked-in words.
    if (it.has("deep")) return deepRow(cr, it);
    double w = it.w, h = it.h;
    bool down = isDown(it);
    double r = std::min(h * 0.4, 18.0);
    cairo_new_path(cr);
    // Only the top corners are rounded. The sides run straight down to one pixel above the bottom,
    // so the tab can stand on whatever lies beneath it.
    cairo_move_to(cr, 2, h - 1);
    cairo_arc(cr, 2 + r, 2 + r, r, M_PI, 1.5 * M_PI);
    cairo_arc(cr, w - 2 - r, 2 + r, r, 1.5 * M_PI, 2 * M_PI);
    cairo_line_to(cr, w - 2, h - 1);
    cairo_close_path(cr);
    if (down)
        fillVertical(cr, 0, h, hex(0xffe27a), hex(0xd08a1c));
    else
        fillVertical(cr, 0, h, hex(0x7a2030), hex(0x4a0a16));
    setColor(cr, down ? hex(0xfff2b0) : hex(0xf5c84c, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    TextStyle t = down ? wordStyle(h * 0.42, hex(0x5a0a14)) : wordStyle(h * 0.4, hex(0xf0d8b0));
    if (down) {
        // The selected tab has dark words on gold. The dark rim from wordStyle would blot them, so
        // it is replaced by a pale one and the shadow is switched off.
        t.outline = hex(0xfff6d0, 0.8);
        t.shadow = hex(0, 0);
    }
    drawText(cr, it.label, 8, 2, w - 16, h - 4, t);
}

// A round icon button, optionally with a caption under the disc.
void styleIconButton(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    bool caption = !it.label.empty();
    // The caption takes 30% of the height, at most 34, and the disc gets what is left. For 100 by
    // 130 that is 34 for the caption and a disc of 90 centred at (50, 48).
    double capH = caption ? std::min(h * 0.3, 34.0) : 0;
    // The 6 pixels taken off leave 3 above the disc and 3 below it for the shadow.
    double d = std::min(w, h - capH) - 6;
    double cx = w / 2, cy = 3 + d / 2;
    bool down = isDown(it);
    Rgba c = colorOpt(it, hex(0xc82a38));
    circle(cr, cx, cy + 3, d / 2);
    setColor(cr, hex(0, 0.35));
    cairo_fill(cr);
    circle(cr, cx, cy, d / 2);
    fillRadial(cr, cx - d * 0.15, cy - d * 0.2, d * 0.7, down ? c : lighter(c, 0.3),
               darker(c, down ? 0.5 : 0.35));
    cairo_new_path(cr);
    circle(cr, cx, cy, d / 2 - 1.5);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_save(cr);
    circle(cr, cx, cy, d / 2 - 3);
    // The sheen is painted as a plain rectangle over the upper half and cut to the disc by the
    // clip.
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, cy);
    fillVertical(cr, cy - d / 2, cy, hex(0xffffff, 0.25), hex(0xffffff, 0.02));
    cairo_new_path(cr);
    cairo_restore(cr);
    // The icon falls back to a star when none is given, so the button is not left blank.
    glyph(cr, it.opt("icon", "star"), cx, cy, d * 0.52, hex(0xffffff));
    if (caption) {
        TextStyle t = wordStyle(capH * 0.8);
        drawText(cr, it.label, 0, h - capH - 1, w, capH, t);
    }
}

// A framed window: title bar, darker inner area, then optional title, icon, footer and message.
// Options are read one by one, and an empty one leaves its part out.
void stylePanel(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    // The bar is 16% of the height up to 70 unless `bar=` sets it. styleRaiseChooser uses that
    // option to lay out its own content against a known bar.
    double bar = it.num("bar", std::min(70.0, h * 0.16));
    double r = std::min(28.0, h * 0.08);
    rimBox(cr, 4, 4, w - 8, h - 10, r, hex(0x6e1422), hex(0x3a0610), kGold, 4);
    // title bar
    cairo_save(cr);
    roundedRect(cr, 8, 8, w - 16, h - 18, r - 3);
    // Keeps the bar's square corners inside the rounded frame.
    cairo_clip(cr);
    cairo_rectangle(cr, 8, 8, w - 16, bar);
    fillVertical(cr, 8, 8 + bar, hex(0xb8283a), hex(0x7a1020));
    cairo_new_path(cr);
    cairo_rectangle(cr, 8, 8, w - 16, bar * 0.45);
    fillVertical(cr, 8, 8 + bar * 0.45, hex(0xffffff, 0.18), hex(0xffffff, 0.02));
    cairo_new_path(cr);
    cairo_restore(cr);
    cairo_move_to(cr, 8, 8 + bar);
    cairo_line_to(cr, w - 8, 8 + bar);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // inner well
    if (!it.has("nowell")) {
        // The inner area begins 16 under the bar and ends 26 above the bottom: at height 500 with
        // a bar of 70 it covers 94 to 474.
        roundedRect(cr, 24, 8 + bar + 16, w - 48, h - bar - 50, 14);
        setColor(cr, hex(0x1a0206, 0.45));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xf5c84c, 0.25));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // corner ornaments
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks left or right and the next one top or bottom, which visits the
        // four corners.
        double x = (i % 2) ? w - 22 : 22, y = (i / 2) ? h - 24 : 22;
        star(cr, x, y, 8, 3, 4, 0);
        setColor(cr, kGold);
        cairo_fill(cr);
    }
    if (!it.label.empty()) drawText(cr, it.label, 40, 8, w - 80, bar, goldStyle(bar * 0.55));
    std::string icon = it.opt("icon");
    // The icon sits in the right part below the bar; the message below is narrowed to 56% of the
    // width so that the two do not meet.
    if (!icon.empty()) glyph(cr, icon, w * 0.76, 8 + bar + (h - bar) * 0.36, (h - bar) * 0.42, kGold);
    std::string foot = it.opt("foot");
    if (!foot.empty()) {
        // The manifest splits a line at spaces, so an option cannot contain one. An underscore in
        // the option stands for a space.
        for (auto& ch : foot)
            if (ch == '_') ch = ' ';
        for (int k = 1; k <= 4; ++k) {
            // The offsets (k - 2.5) * 46 are -69, -23, 23 and 69, which centres the row of four.
            suitPath(cr, k, w / 2 + (k - 2.5) * 46, h - 96, 28);
            setColor(cr, suitIsRed(k) ? hex(0xe8404a) : hex(0xfff3d0));
            cairo_fill(cr);
        }
        drawText(cr, foot, 40, h - 76, w - 80, 40, wordStyle(24, hex(0xf0d8b0)));
    }
    std::string msg = it.opt("msg");
    if (!msg.empty()) {
        for (auto& ch : msg)
            if (ch == '_') ch = ' ';
        TextStyle t = wordStyle(30, kCream);
        // Allows line breaks between words; without it drawText would shrink the message until it
        // fits on one line.
        t.wrap = true;
        drawText(cr, msg, 50, 8 + bar + 24, icon.empty() ? w - 100 : w * 0.56 - 50, (h - bar) * 0.4, t);
    }
}

// A rounded box. `clear=T_B` leaves T rows above it and B below it clear inside the picture (unlike
// a margin, the picture keeps them, so a nine-slice grid still meets the same rows).
void styleBox(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    double clearTop = 0, clearBottom = 0;
    std::string clear = it.opt("clear");
    // "clear=10_6" leaves 10 rows above and 6 below; "clear=8" leaves 8 on both sides. Text that
    // is not a number makes std::stod throw.
    if (!clear.empty()) {
        auto sp = clear.find('_');
        clearTop = std::stod(clear.substr(0, sp));
        clearBottom = sp == std::string::npos ? clearTop : std::stod(clear.substr(sp + 1));
    }
    // There is no matching restore here; drawItem restores the context after the style has run.
    cairo_translate(cr, 0, clearTop);
    h -= clearTop + clearBottom;
    Rgba c = colorOpt(it, hex(0x4a0a16));
    double alpha = it.num("alpha", 0.85);
    double r = it.num("r", std::min(18.0, std::min(w, h) * 0.25));
    Rgba top = lighter(c, 0.12), bottom = darker(c, 0.3);
    // Both gradient ends take the same alpha, after lighter and darker have copied the colour's
    // own.
    top.a = bottom.a = alpha;
    // The rim is 5% of the shorter side, held between 1.5 and 3: a 40-pixel box gets 2. Zero makes
    // rimBox skip it.
    double rim = it.has("norim") ? 0 : std::max(1.5, std::min(3.0, std::min(w, h) * 0.05));
    rimBox(cr, 2, 2, w - 4, h - 5, r, top, bottom, hex(0xf5c84c, it.has("soft") ? 0.45 : 0.9), rim,
           !it.has("flat"));
    std::string icon = it.opt("icon");
    if (!icon.empty()) glyph(cr, icon, h * 0.55, h / 2, h * 0.55, kGold);
    if (!it.label.empty()) {
        // An empty Item has no options, so this comes out as cream; the box's own colour option is
        // not applied to its words.
        TextStyle t = wordStyle(it.num("size", std::min(h * 0.4, 34.0)), colorOpt(Item{}, kCream));
        // With an icon the text begins at x = h, past the square on the left that the icon
        // occupies.
        double x0 = icon.empty() ? 10 : h;
        drawText(cr, it.label, x0, 4, w - x0 - 10, h - 8, t);
    }
}

void styleRow(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    rimBox(cr, 2, 2, w - 4, h - 6, 12, hex(0x7a1a2a, 0.9), hex(0x4a0812, 0.9), hex(0xf5c84c, 0.55), 2);
    // A faint white line along the top edge, kept 14 pixels from either end so that it stays clear
    // of the rounded corners.
    cairo_move_to(cr, 14, 6);
    cairo_line_to(cr, w - 14, 6);
    setColor(cr, hex(0xffffff, 0.12));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void styleInput(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    roundedRect(cr, 2, 2, w - 4, h - 4, std::min(h * 0.3, 14.0));
    fillVertical(cr, 0, h, hex(0x12020a, 0.9), hex(0x2a0a14, 0.9));
    setColor(cr, hex(0xf5c84c, 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (!it.label.empty()) {
        // A plain TextStyle is used, without rim or shadow, at 35% white and left-aligned, so the
        // words look like a hint and not like typed text.
        TextStyle t;
        t.size = h * 0.4;
        t.bold = false;
        t.color = hex(0xffffff, 0.35);
        t.align = -1;
        drawText(cr, it.label, 16, 0, w - 32, h, t);
    }
}

void styleText(cairo_t* cr, const Item& it) {
    double size = it.num("size", it.h * 0.6);
    TextStyle t = it.has("white") ? wordStyle(size) : goldStyle(size);
    // `plain` is tested last and therefore overrides `white`. It is the one variant here that
    // takes a colour option; the gold and white ones ignore it.
    if (it.has("plain")) {
        t = wordStyle(size, colorOpt(it, kCream));
        t.shadow = hex(0, 0.3);
    }
    drawText(cr, it.label, 4, 2, it.w - 8, it.h - 4, t);
}

// Tails first, then the curved band over their inner ends. The band starts at tail while the tails
// reach to 1.6 times that, so no gap can show where they meet.
void styleRibbon(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, tail = h * 0.35;
    Rgba c = colorOpt(it, hex(0xc82a38));
    // tails
    for (int s = -1; s <= 1; s += 2) {
        // For height 60, tail is 21, so the left tail runs from 0 to 33.6 and its swallow notch
        // lies 35% of the way in, at 11.76. The right side mirrors these numbers from w.
        double x0 = s < 0 ? 0 : w, x1 = s < 0 ? tail * 1.6 : w - tail * 1.6;
        cairo_move_to(cr, x0, h * 0.3);
        cairo_line_to(cr, x1, h * 0.3);
        cairo_line_to(cr, x1, h * 0.92);
        cairo_line_to(cr, x0, h * 0.92);
        cairo_line_to(cr, x0 + (x1 - x0) * 0.35, h * 0.61);
        cairo_close_path(cr);
        setColor(cr, darker(c, 0.35));
        cairo_fill(cr);
    }
    cairo_move_to(cr, tail, h * 0.12);
    // The upper and lower edges bow upwards by the same amount, so the band keeps its thickness
    // along the curve.
    cairo_curve_to(cr, w * 0.35, 0, w * 0.65, 0, w - tail, h * 0.12);
    cairo_line_to(cr, w - tail, h * 0.8);
    cairo_curve_to(cr, w * 0.65, h * 0.68, w * 0.35, h * 0.68, tail, h * 0.8);
    cairo_close_path(cr);
    fillVertical(cr, 0, h * 0.8, lighter(c, 0.25), darker(c, 0.2));
    setColor(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawText(cr, it.label, tail + 6, 2, w - 2 * tail - 12, h * 0.66, goldStyle(it.num("size", h * 0.42)));
}

// ---------------------------------------------------------------- cards and chips

const char* rankText(int v) {
    static const char* r[] = {"?", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return (v >= 1 && v <= 13) ? r[v] : "?";
}

// A card's drop shadow, then its body's outline left as the current path; returns the corner
// radius. The caller fills the body and restores the context it saved.
double cardOutline(cairo_t* cr, double w, double h) {
    double r = w * 0.09;
    roundedRect(cr, 1, 2, w - 2, h - 2, r);
    setColor(cr, hex(0, 0.3));
    cairo_fill(cr);
    roundedRect(cr, 1, 1, w - 2, h - 3, r);
    return r;
}

// One half of a court figure, drawn upwards from the frame's middle line (y 0) in a frame half of
// width fw and height hh; the card draws it twice, the second turned half a turn. King: crown and
// beard; queen: tiara and long hair; jack: feathered cap.
void courtHalf(cairo_t* cr, int value, int suit, double fw, double hh) {
    bool red = suitIsRed(suit);
    // The robe and its second colour swap between red and blue with the suit's colour, so the two
    // groups of suits are told apart at a glance.
    Rgba robe = red ? hex(0xc41e2c) : hex(0x1f3f96), robe2 = red ? hex(0x1f3f96) : hex(0xc41e2c);
    Rgba gold = hex(0xf0b834), goldDark = hex(0x9a6410), skin = hex(0xf7d6b4), line = hex(0x2a1a10);
    double lw = std::max(0.8, fw * 0.022);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    double headY = -hh * 0.57, headR = fw * 0.17, sh = -hh * 0.24; // head centre, shoulder line
    double neck = fw * 0.12, shw = fw * 0.4, nk = headY + headR * 0.9;
    // long hair behind the queen's head
    if (value == 12) {
        cairo_move_to(cr, -headR * 1.25, headY - headR * 0.2);
        cairo_curve_to(cr, -headR * 1.5, headY + headR * 1.4, -headR * 1.3, sh, -headR * 1.7, sh + hh * 0.02);
        cairo_line_to(cr, headR * 1.7, sh + hh * 0.02);
        cairo_curve_to(cr, headR * 1.3, sh, headR * 1.5, headY + headR * 1.4, headR * 1.25,
                       headY - headR * 0.2);
        cairo_close_path(cr);
        setColor(cr, hex(0xc8821e));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x6a3a0a));
        cairo_stroke(cr);
    }
    // robe: from the neck over the shoulders down to the middle line
    auto robePath = [&](double inset) {
        cairo_move_to(cr, -shw + inset, 0);
        cairo_line_to(cr, -shw + inset, sh + hh * 0.04);
        cairo_curve_to(cr, -shw + inset, sh - hh * 0.06, -neck * 1.6, nk, -neck, nk);
        cairo_line_to(cr, neck, nk);
        cairo_curve_to(cr, neck * 1.6, nk, shw - inset, sh - hh * 0.06, shw - inset, sh + hh * 0.04);
        cairo_line_to(cr, shw - inset, 0);
        cairo_close_path(cr);
    };
    robePath(0);
    setColor(cr, robe2); // the sleeves show at the sides
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_stroke(cr);
    robePath(fw * 0.1);
    fillVertical(cr, nk, 0, lighter(robe, 0.18), darker(robe, 0.15));
    setColor(cr, line);
    cairo_stroke(cr);
    // the jack wears a sash across the chest; the king and queen a gold band down the front
    if (value == 11) {
        cairo_move_to(cr, -shw * 0.75, nk + hh * 0.06);
        cairo_line_to(cr, -shw * 0.75 + fw * 0.14, nk + hh * 0.02);
        cairo_line_to(cr, shw * 0.75, -hh * 0.02);
        cairo_line_to(cr, shw * 0.75 - fw * 0.14, 0);
        cairo_close_path(cr);
    } else {
        // nk is negative, so -nk is the height from the neckline down to the middle line. There
        // the band meets its turned copy from the card's other half.
        cairo_rectangle(cr, -fw * 0.055, nk, fw * 0.11, -nk);
    }
    setColor(cr, gold);
    cairo_fill_preserve(cr);
    setColor(cr, goldDark);
    cairo_stroke(cr);
    circle(cr, 0, sh * 0.45, fw * 0.045);
    setColor(cr, robe2);
    cairo_fill(cr);
    // collar: ermine for the king, gold for the others
    cairo_move_to(cr, -neck * 1.9, nk + hh * 0.02);
    // Two curves with the same end points but different depth enclose a crescent that hangs round
    // the neck.
    cairo_curve_to(cr, -neck, nk + hh * 0.16, neck, nk + hh * 0.16, neck * 1.9, nk + hh * 0.02);
    cairo_curve_to(cr, neck, nk + hh * 0.07, -neck, nk + hh * 0.07, -neck * 1.9, nk + hh * 0.02);
    cairo_close_path(cr);
    setColor(cr, value == 13 ? hex(0xfffaf0) : gold);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_stroke(cr);
    if (value == 13)
        for (int k = -2; k <= 2; ++k) {
            // Spots in the line colour still set from the collar's stroke. The k * k term lifts
            // the outer ones so that the row follows the collar's curve: 0.1 in the middle, 0.068
            // at the ends.
            circle(cr, k * neck * 0.75, nk + hh * (0.1 - 0.008 * k * k), std::max(0.6, fw * 0.014));
            cairo_fill(cr);
        }
    else if (value == 12)
        for (int k = -3; k <= 3; ++k) {
            // Seven pearls on the same principle, spaced more closely and hung lower than the
            // king's spots.
            circle(cr, k * neck * 0.5, nk + hh * (0.15 - 0.006 * k * k), std::max(0.6, fw * 0.018));
            setColor(cr, hex(0xfffaf0));
            cairo_fill(cr);
        }
    // what each holds: the king a sceptre, the queen a flower
    if (value == 13 || value == 12) {
        // The object is held at the right, 0.3 of the width from the middle; the suit symbol drawn
        // last stands at the left, so the two do not collide.
        double hx = fw * 0.3;
        cairo_move_to(cr, hx, -hh * 0.04);
        cairo_line_to(cr, hx, headY + headR * 0.2);
        setColor(cr, value == 13 ? goldDark : hex(0x2a8a3a));
        cairo_set_line_width(cr, lw * 1.6);
        cairo_stroke(cr);
        cairo_set_line_width(cr, lw);
        if (value == 13) {
            star(cr, hx, headY + headR * 0.1, fw * 0.075, fw * 0.035, 4, 0);
            setColor(cr, gold);
        } else {
            // Five small circles a fifth of a turn apart (1.2566 radians) collect in one path, and
            // the fill after the branches paints them as the flower.
            for (int k = 0; k < 5; ++k)
                circle(cr, hx + std::cos(k * 1.2566) * fw * 0.045,
                       headY + headR * 0.2 + std::sin(k * 1.2566) * fw * 0.045, fw * 0.04);
            setColor(cr, robe2);
        }
        cairo_fill(cr);
    }
    // head
    circle(cr, 0, headY, headR);
    setColor(cr, skin);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_stroke(cr);
    Rgba hair = value == 12 ? hex(0xc8821e) : value == 13 ? hex(0x6a4020) : hex(0x4a2a14);
    if (value == 13) { // beard
        // The beard covers the lower face between a deep and a shallow curve. The mouth is drawn
        // afterwards, and in a pale colour for the king so that it shows on the hair.
        cairo_move_to(cr, -headR * 0.95, headY + headR * 0.05);
        cairo_curve_to(cr, -headR * 0.9, headY + headR * 1.5, headR * 0.9, headY + headR * 1.5, headR * 0.95,
                       headY + headR * 0.05);
        cairo_curve_to(cr, headR * 0.5, headY + headR * 0.55, -headR * 0.5, headY + headR * 0.55,
                       -headR * 0.95, headY + headR * 0.05);
        cairo_close_path(cr);
        setColor(cr, hair);
        cairo_fill_preserve(cr);
        setColor(cr, line);
        cairo_stroke(cr);
    } else if (value == 11) { // side hair
        for (int s = -1; s <= 1; s += 2) {
            // Side hair for the jack, mirrored by s; the cap drawn later covers its upper ends.
            cairo_move_to(cr, s * headR * 0.7, headY - headR * 0.7);
            cairo_curve_to(cr, s * headR * 1.35, headY - headR * 0.3, s * headR * 1.3, headY + headR * 0.6,
                           s * headR * 0.95, headY + headR * 0.75);
            cairo_line_to(cr, s * headR * 0.85, headY);
            cairo_close_path(cr);
            setColor(cr, hair);
            cairo_fill(cr);
        }
    }
    // eyes and mouth
    setColor(cr, line);
    // Minimum radii keep the eyes from vanishing on small cards.
    circle(cr, -headR * 0.38, headY - headR * 0.08, std::max(0.7, headR * 0.12));
    circle(cr, headR * 0.38, headY - headR * 0.08, std::max(0.7, headR * 0.12));
    cairo_fill(cr);
    cairo_move_to(cr, -headR * 0.25, headY + headR * 0.42);
    cairo_curve_to(cr, -headR * 0.1, headY + headR * 0.55, headR * 0.1, headY + headR * 0.55, headR * 0.25,
                   headY + headR * 0.42);
    setColor(cr, value == 13 ? hex(0xfff0e0) : hex(0xc0404a));
    cairo_stroke(cr);
    // headgear
    double top = headY - headR * 0.75;
    if (value == 13) { // crown with three points and jewels
        double cwid = headR * 1.1, ch = hh * 0.2;
        cairo_move_to(cr, -cwid, top);
        cairo_line_to(cr, -cwid * 1.1, top - ch);
        cairo_line_to(cr, -cwid * 0.5, top - ch * 0.55);
        cairo_line_to(cr, 0, top - ch * 1.1);
        cairo_line_to(cr, cwid * 0.5, top - ch * 0.55);
        cairo_line_to(cr, cwid * 1.1, top - ch);
        cairo_line_to(cr, cwid, top);
        cairo_close_path(cr);
        fillVertical(cr, top - ch, top, hex(0xffe27a), gold);
        setColor(cr, goldDark);
        cairo_stroke(cr);
        for (int k = -1; k <= 1; ++k) {
            // The jewels repeat the factors of the crown's points: the outer ones at 1.1 times the
            // half width and full height, the middle one at 1.1 times the height.
            circle(cr, k * cwid * (k == 0 ? 0 : 1.1), top - ch * (k == 0 ? 1.1 : 1.0), headR * 0.16);
            setColor(cr, gold);
            cairo_fill(cr);
        }
        cairo_rectangle(cr, -cwid, top - ch * 0.22, cwid * 2, ch * 0.22);
        setColor(cr, robe2);
        cairo_fill(cr);
    } else if (value == 12) { // tiara: a low band with a jewel and small peaks
        double cwid = headR * 1.0, ch = hh * 0.16;
        cairo_move_to(cr, -cwid, top + ch * 0.1);
        // Five points across the band, the even ones at full height and the odd ones at half,
        // which gives three peaks.
        for (int k = 0; k <= 4; ++k) {
            double x = -cwid + k * cwid / 2;
            cairo_line_to(cr, x, top - ch * (k % 2 ? 0.5 : 1.0));
        }
        cairo_line_to(cr, cwid, top + ch * 0.1);
        cairo_close_path(cr);
        fillVertical(cr, top - ch, top, hex(0xffe27a), gold);
        setColor(cr, goldDark);
        cairo_stroke(cr);
        circle(cr, 0, top - ch * 0.25, headR * 0.18);
        setColor(cr, robe2);
        cairo_fill(cr);
    } else { // jack: a cap with a brim and a feather
        double cwid = headR * 1.3;
        cairo_move_to(cr, -cwid, top + headR * 0.15);
        cairo_curve_to(cr, -cwid, top - headR * 0.9, cwid, top - headR * 0.9, cwid, top + headR * 0.15);
        cairo_close_path(cr);
        setColor(cr, robe2);
        cairo_fill_preserve(cr);
        setColor(cr, line);
        cairo_stroke(cr);
        // The gold brim is painted over the cap's lower edge, and the feather over both.
        cairo_rectangle(cr, -cwid, top, cwid * 2, headR * 0.25);
        setColor(cr, gold);
        cairo_fill_preserve(cr);
        setColor(cr, goldDark);
        cairo_stroke(cr);
        cairo_move_to(cr, cwid * 0.4, top - headR * 0.2);
        cairo_curve_to(cr, cwid * 0.9, top - headR * 1.4, cwid * 1.5, top - headR * 1.2, cwid * 1.55,
                       top - headR * 1.3);
        cairo_curve_to(cr, cwid * 1.3, top - headR * 0.6, cwid * 0.9, top - headR * 0.2, cwid * 0.4,
                       top - headR * 0.2);
        setColor(cr, hex(0xfffaf0));
        cairo_fill_preserve(cr);
        setColor(cr, line);
        cairo_stroke(cr);
    }
    // the suit beside the head
    suitPath(cr, suit, -fw * 0.33, headY - headR * 0.2, fw * 0.2);
    setColor(cr, red ? hex(0xd0182a) : hex(0x141418));
    cairo_fill(cr);
}

// The rank of a corner index; the 10 is set narrowed and tight so it keeps the others' height.
void indexRank(cairo_t* cr, const std::string& rank, double x, double y, double w, double h, TextStyle t) {
    if (rank.size() > 1) {
        t.squeeze = 0.68;
        t.tracking = -0.08;
        // The box grows by 8% on either side, so the two digits get more room while staying
        // centred on the same column.
        x -= w * 0.08;
        w *= 1.16;
    }
    drawText(cr, rank, x, y, w, h, t);
}

// Draws one card with its top-left corner at (x, y). The corners come first, then one of three
// fields: a court figure, a large ace symbol, or pips. Sizes follow w and h, so the same code
// serves full cards and the small ones in hands and charts.
void drawCardFace(cairo_t* cr, double x, double y, double w, double h, int suit, int value) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Leaves the body's outline as the path; the gradient fill keeps it, and the stroke then draws
    // the border along it.
    cardOutline(cr, w, h);
    fillVertical(cr, 0, h, hex(0xffffff), hex(0xf2ece0));
    setColor(cr, hex(0x8a7a60));
    cairo_set_line_width(cr, std::max(1.0, w * 0.012));
    cairo_stroke(cr);
    Rgba ink = suitIsRed(suit) ? hex(0xd0182a) : hex(0x141418);
    TextStyle t;
    t.size = w * 0.27;
    t.color = ink;
    t.family = "DejaVu Sans Condensed";
    // Corner indices: rank and small suit, top-left and (upside down) bottom-right, in a column
    // of iw; the pips and the court frame keep clear of it.
    double iw = w * 0.19, ix = w * 0.025, iy = h * 0.015;
    std::string rt = rankText(value);
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        if (k == 1) {
            // Moving to the far corner and turning by half a circle lets the same calls draw the
            // second index upside down.
            cairo_translate(cr, w, h);
            cairo_rotate(cr, M_PI);
        }
        indexRank(cr, rt, ix, iy, iw, w * 0.28, t);
        suitPath(cr, suit, ix + iw / 2, iy + w * 0.37, w * 0.15);
        setColor(cr, ink);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // In the same example the field starts at 23.5 and is 53 wide, which leaves 2% of the width
    // between it and either column.
    double fieldX = ix + iw + w * 0.02, fieldW = w - 2 * fieldX; // between the index columns
    if (value >= 11 && value <= 13) {
        // court card: a framed double-ended figure, the lower half the upper turned round
        double fx = fieldX, fy = h * 0.05, fw = fieldW, fh = h * 0.9;
        roundedRect(cr, fx, fy, fw, fh, w * 0.03);
        fillVertical(cr, fy, fy + fh, suitIsRed(suit) ? hex(0xfff0e4) : hex(0xeef0f8),
                     suitIsRed(suit) ? hex(0xffe2d2) : hex(0xdce2f2));
        cairo_save(cr);
        // The frame's path, kept by the fill, becomes the clip for the figures and is used up, so
        // the border further down has to build it again.
        cairo_clip(cr);
        for (int k = 0; k < 2; ++k) {
            cairo_save(cr);
            cairo_translate(cr, fx + fw / 2, fy + fh / 2);
            // Both halves start from the frame's centre, so the half turn makes them meet exactly
            // on the middle line.
            if (k == 1) cairo_rotate(cr, M_PI);
            courtHalf(cr, value, suit, fw, fh / 2);
            cairo_restore(cr);
        }
        cairo_restore(cr);
        // The border and the dividing line come after the clip is lifted and cover the figures'
        // cut edges.
        roundedRect(cr, fx, fy, fw, fh, w * 0.03);
        setColor(cr, hex(0xc8961e));
        cairo_set_line_width(cr, std::max(1.0, w * 0.018));
        cairo_stroke(cr);
        cairo_move_to(cr, fx, fy + fh / 2);
        cairo_line_to(cr, fx + fw, fy + fh / 2);
        cairo_set_line_width(cr, std::max(0.8, w * 0.012));
        cairo_stroke(cr);
    } else if (value == 1) {
        suitPath(cr, suit, w / 2, h * 0.5, w * 0.55);
        setColor(cr, ink);
        cairo_fill(cr);
    } else {
        // The standard pip layouts: columns left, centre, right; rows from 0 (top) to 1 (bottom).
        struct Pip {
            int col;
            double row;
        };
        // Indexed by the card's value; the first two entries are empty because 0 and 1 are not
        // read here.
        static const std::vector<Pip> layouts[11] = {
            {},
            {},
            {{1, 0}, {1, 1}},
            {{1, 0}, {1, 0.5}, {1, 1}},
            {{0, 0}, {2, 0}, {0, 1}, {2, 1}},
            {{0, 0}, {2, 0}, {1, 0.5}, {0, 1}, {2, 1}},
            {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}},
            {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}},
            {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {1, 0.75}, {0, 1}, {2, 1}},
            {{0, 0},
             {2, 0},
             {0, 1 / 3.0},
             {2, 1 / 3.0},
             {1, 0.5},
             {0, 2 / 3.0},
             {2, 2 / 3.0},
             {0, 1},
             {2, 1}},
            {{0, 0},
             {2, 0},
             {1, 1 / 6.0},
             {0, 1 / 3.0},
             {2, 1 / 3.0},
             {0, 2 / 3.0},
             {2, 2 / 3.0},
             {1, 5 / 6.0},
             {0, 1},
             {2, 1}},
        };
        double ps = w * 0.165;
        // The outer columns are set in by a little over half a pip. With w 100 a pip is 16.5 and
        // the columns lie at 32.6, 50 and 67.4.
        const double cols[3] = {fieldX + ps * 0.55, w / 2, w - fieldX - ps * 0.55};
        double top = h * 0.16, bottom = h * 0.84;
        // Values outside 1 to 13 also get here: the clamp shows 2 pips for those below and 10 for
        // those above, next to the question mark from rankText.
        for (const Pip& pp : layouts[std::clamp(value, 2, 10)]) {
            double px = cols[pp.col], py = top + (bottom - top) * pp.row;
            cairo_save(cr);
            cairo_translate(cr, px, py);
            // Pips in the lower half point down, as on printed cards; the middle row at exactly
            // 0.5 stays upright.
            if (pp.row > 0.5) cairo_rotate(cr, M_PI);
            suitPath(cr, suit, 0, 0, ps);
            setColor(cr, ink);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}

// White card, red panel with a crossed gold grid, and a medallion that hides the middle of the
// grid.
void drawCardBack(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    double r = cardOutline(cr, w, h);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    double m = w * 0.07;
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m - 2, r * 0.6);
    fillVertical(cr, 0, h, hex(0xa01c2c), hex(0x5a0a14));
    cairo_save(cr);
    // The grid's lines run from edge to edge of the card's height; the clip, made from the panel's
    // kept path, trims them.
    cairo_clip(cr);
    setColor(cr, hex(0xf5c84c, 0.35));
    cairo_set_line_width(cr, std::max(1.0, w * 0.015));
    // Each step adds one line in either direction. They move h across over a height of h, so they
    // slope at 45 degrees, and starting at -h makes sure the lower left corner is reached. One
    // stroke paints the whole grid, so crossings do not get darker.
    for (double d = -h; d < w + h; d += w * 0.12) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d + h, 0);
        cairo_line_to(cr, d, h);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    circle(cr, w / 2, h / 2, w * 0.24);
    setColor(cr, hex(0x5a0a14));
    cairo_fill_preserve(cr);
    setColor(cr, kGold);
    cairo_set_line_width(cr, std::max(1.5, w * 0.025));
    cairo_stroke(cr);
    star(cr, w / 2, h / 2, w * 0.16, w * 0.07, 8);
    setColor(cr, kGold);
    cairo_fill(cr);
    cairo_restore(cr);
}

void styleCard(cairo_t* cr, const Item& it) {
    int suit = 1, value = 1;
    // A name like "p_2_13" gives suit 2 and value 13. If either number is missing, both are taken
    // from the options, so a half-read name cannot mix with them.
    if (std::sscanf(it.name.c_str(), "p_%d_%d", &suit, &value) != 2) {
        suit = static_cast<int>(it.num("suit", 1));
        value = static_cast<int>(it.num("value", 1));
    }
    drawCardFace(cr, 0, 0, it.w, it.h, suit, value);
}

void styleCardBack(cairo_t* cr, const Item& it) {
    drawCardBack(cr, 0, 0, it.w, it.h);
}

// A fanned hand: label "suit,value;suit,value;..." ("back" for a face-down card).
void styleHand(cairo_t* cr, const Item& it) {
    std::vector<std::pair<int, int>> cards;
    std::stringstream ss(it.label);
    std::string c;
    while (std::getline(ss, c, ';')) {
        int s = 0, v = 0;
        if (std::sscanf(c.c_str(), "%d,%d", &s, &v) == 2)
            cards.push_back({s, v});
        else
            cards.push_back({0, 0});
    }
    // An empty label still draws a hand: three face-down cards.
    if (cards.empty()) cards = {{0, 0}, {0, 0}, {0, 0}};
    int n = static_cast<int>(cards.size());
    bool fan = it.has("fan");
    // Cards keep a width of 0.72 times their height; a fan uses less of the picture's height
    // because its turned cards need room above.
    double ch = it.h * (fan ? 0.86 : 0.96), cw = ch * 0.72;
    // A fan's outer cards lean out by their turn: room for that on either side keeps their
    // corners, and the indices in them, inside the picture.
    const double turn = fan ? 0.18 * (n - 1) / 2.0 : 0;
    // How far the outer card's top corner moves sideways when it turns about the middle of its
    // bottom edge. For three cards the turn is 0.18, which comes to about 0.17 of the card's
    // height.
    const double lean = std::max(0.0, ch * std::sin(turn) - cw / 2 * (1 - std::cos(turn)));
    // Cards stand at most 1.05 widths apart and move closer when space is short. A fan of three in
    // 176 by 90 has ch 77.4, cw 55.7 and lean 13.4, so the step is 44.7. A single card has no
    // step, which also avoids dividing by zero.
    double step = n > 1 ? std::min(cw * 1.05, (it.w - cw - 4 - 2 * lean) / (n - 1)) : 0;
    double x0 = (it.w - (cw + step * (n - 1))) / 2;
    for (int i = 0; i < n; ++i) {
        cairo_save(cr);
        double x = x0 + i * step, y = (it.h - ch) / 2;
        if (fan) {
            // Moves the origin to the bottom middle of the card, turns, and moves back, so the
            // card can be drawn at its normal place.
            cairo_translate(cr, x + cw / 2, y + ch);
            cairo_rotate(cr, (i - (n - 1) / 2.0) * 0.18);
            cairo_translate(cr, -(x + cw / 2), -(y + ch));
        }
        if (cards[i].first == 0)
            drawCardBack(cr, x, y, cw, ch);
        else
            drawCardFace(cr, x, y, cw, ch, cards[i].first, cards[i].second);
        cairo_restore(cr);
    }
}

// A casino chip seen from above, its edge showing below: coloured body, six edge spots on the rim,
// a gold ring and a darker inset that keeps the game's white amount readable. Spots sit at 30
// degrees off the horizontal, clear of the amount's line. Option d: the disc's diameter, centred.
void styleChip(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    // The `d` option can make the disc smaller but not larger than the picture less 8 pixels.
    double d = std::min(it.num("d", std::min(w, h) - 8), std::min(w, h) - 8); // the disc's diameter
    // A 108-pixel picture gives d 100, side 4, r 48 and cy 52: the disc spans 4 to 100 and the
    // edge below it ends at 104.
    double side = std::max(3.0, d * 0.04), r = d / 2 - side / 2, cx = w / 2, cy = h / 2 - side / 2;
    Rgba c = colorOpt(it, hex(0xc82a38));
    // shadow and the chip's edge
    cairo_save(cr);
    cairo_translate(cr, cx, cy + side + 2);
    cairo_scale(cr, 1, 0.96);
    circle(cr, 0, 0, r + 1);
    cairo_restore(cr);
    setColor(cr, hex(0, 0.35));
    cairo_fill(cr);
    circle(cr, cx, cy + side, r);
    setColor(cr, darker(c, 0.55));
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) { // the spots run down the edge
        double a = M_PI / 6 + i * M_PI / 3;
        // The spots lie at 30, 90, 150, 210, 270 and 330 degrees. y grows downwards, so a negative
        // sine is the far side, and the first three are drawn.
        if (std::sin(a) < 0) continue; // only the lower half of the edge shows
        cairo_move_to(cr, cx + std::cos(a - 0.2) * r, cy + side + std::sin(a - 0.2) * r);
        cairo_arc(cr, cx, cy + side, r, a - 0.2, a + 0.2);
        // Walks along the lower arc and back along the upper one, so the patch fills the height of
        // the edge between them.
        cairo_arc_negative(cr, cx, cy, r, a + 0.2, a - 0.2);
        cairo_close_path(cr);
        setColor(cr, hex(0xd8d0c0));
        cairo_fill(cr);
    }
    // body
    circle(cr, cx, cy, r);
    fillRadial(cr, cx - r * 0.35, cy - r * 0.4, r * 1.6, lighter(c, 0.22), darker(c, 0.28));
    cairo_new_path(cr);
    // edge spots: a cream block with two stripes of the body colour
    for (int i = 0; i < 6; ++i) {
        double a = M_PI / 6 + i * M_PI / 3, half = 0.2;
        cairo_move_to(cr, cx + std::cos(a - half) * r, cy + std::sin(a - half) * r);
        cairo_arc(cr, cx, cy, r, a - half, a + half);
        // The outer arc runs forwards and the inner one backwards; together they enclose a block
        // of 0.4 radians, about 23 degrees, between 0.76 r and r.
        cairo_arc_negative(cr, cx, cy, r * 0.76, a + half, a - half);
        cairo_close_path(cr);
        fillRadial(cr, cx - r * 0.3, cy - r * 0.35, r * 1.6, hex(0xfffdf6), hex(0xe6dcc8));
        cairo_new_path(cr);
        for (int s = -1; s <= 1; s += 2) {
            // Two stripes at 45% of the half angle from the spot's middle, ended short of the
            // block's borders so that cream shows round them.
            double b = a + s * half * 0.45;
            cairo_move_to(cr, cx + std::cos(b) * r * 0.985, cy + std::sin(b) * r * 0.985);
            cairo_line_to(cr, cx + std::cos(b) * r * 0.78, cy + std::sin(b) * r * 0.78);
        }
        setColor(cr, darker(c, 0.05));
        cairo_set_line_width(cr, std::max(1.5, r * 0.045));
        cairo_stroke(cr);
    }
    // rim: a dark outline and a fine highlight on the upper edge
    circle(cr, cx, cy, r - 0.75);
    setColor(cr, darker(c, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Angles between 1.1 and 1.75 pi lie on the upper side because y grows downwards, which puts
    // the highlight where the light falls.
    cairo_arc(cr, cx, cy, r - 2.5, M_PI * 1.1, M_PI * 1.75);
    setColor(cr, hex(0xffffff, 0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // inset: a sunken disc inside a gold ring, with a ring of small marks
    double ri = r * 0.7;
    // Three discs of shrinking radius leave a dark line of 1.3 pixels and a gold ring of 2.4
    // around the inset.
    circle(cr, cx, cy, ri + 2.5);
    setColor(cr, darker(c, 0.45));
    cairo_fill(cr);
    circle(cr, cx, cy, ri + 1.2);
    fillVertical(cr, cy - ri, cy + ri, hex(0xffe48a), hex(0xb8801e));
    cairo_new_path(cr);
    circle(cr, cx, cy, ri - 1.2);
    fillRadial(cr, cx, cy + ri * 0.3, ri * 1.2, darker(c, 0.12), darker(c, 0.38));
    cairo_new_path(cr);
    // Twenty-four dots 15 degrees apart collect in one path and are filled together.
    for (int i = 0; i < 24; ++i) {
        double a = i * M_PI / 12;
        circle(cr, cx + std::cos(a) * ri * 0.86, cy + std::sin(a) * ri * 0.86, std::max(0.9, r * 0.022));
    }
    setColor(cr, hex(0xffffff, 0.28));
    cairo_fill(cr);
    // the inset's upper edge lies in shadow, its lower edge catches the light: it reads as sunken
    cairo_arc(cr, cx, cy, ri - 2, M_PI * 1.05, M_PI * 1.95);
    setColor(cr, hex(0, 0.3));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, ri - 2, M_PI * 0.1, M_PI * 0.9);
    setColor(cr, hex(0xffffff, 0.18));
    cairo_stroke(cr);
    // the tier's value, small, on the lower edge; the game writes the amount in the middle
    if (!it.label.empty()) {
        // The label is limited to a strip 0.8 r wide starting 0.42 r below the centre, which
        // leaves the middle free.
        TextStyle t = wordStyle(r * 0.2, kCream);
        drawText(cr, it.label, cx - r * 0.4, cy + r * 0.42, r * 0.8, r * 0.26, t);
    }
}

// ---------------------------------------------------------------- people

struct Look {
    // Colours are packed 0xRRGGBB values and are converted with hex when drawn. The cap and the
    // turban have fixed colours; hair then matters for the beard only.
    uint32_t bg, skin, hair, shirt;
    int hairStyle; // 0 short, 1 long, 2 bun, 3 cap, 4 turban, 5 curly
    bool beard;
};

// Built-in heads, chosen by numbers that count from 1, so callers subtract 1 before indexing.
const Look kLooks[6] = {
    {0x2f6fd0, 0xe8b98a, 0x2a1a10, 0xd03040, 0, false}, {0xd04a8a, 0xf2c8a0, 0x3a2010, 0x2fae5a, 1, false},
    {0x2fae5a, 0xc08a5a, 0x141010, 0xf0b53a, 4, true},  {0xf0862a, 0x8a5a3a, 0x101010, 0x3f7fe0, 5, false},
    {0x8a4fd0, 0xf6d2b0, 0xd8a040, 0x1fa5a0, 2, false}, {0x1fa5a0, 0xa87048, 0x2a1a10, 0x8a4fd0, 3, true}};

// A bust in a disc of diameter d. The clip lets shoulders and background run past the edge, and
// the order is shoulders, neck, hair behind, face, hair on top, beard, features.
void drawPerson(cairo_t* cr, double cx, double cy, double d, const Look& L) {
    double r = d / 2;
    cairo_save(cr);
    circle(cr, cx, cy, r);
    cairo_clip(cr);
    cairo_rectangle(cr, cx - r, cy - r, d, d);
    fillRadial(cr, cx, cy - r * 0.3, r * 1.4, lighter(hex(L.bg), 0.35), darker(hex(L.bg), 0.35));
    cairo_new_path(cr);
    // shoulders
    ellipse(cr, cx, cy + r * 1.05, r * 0.85, r * 0.6);
    setColor(cr, hex(L.shirt));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - r * 0.14, cy + r * 0.3, r * 0.28, r * 0.25);
    setColor(cr, darker(hex(L.skin), 0.08));
    cairo_fill(cr);
    // Long hair needs a part behind the face as well; its top comes from the same arc as short
    // hair in the switch below.
    if (L.hairStyle == 1) { // long hair behind
        ellipse(cr, cx, cy + r * 0.05, r * 0.58, r * 0.75);
        setColor(cr, hex(L.hair));
        cairo_fill(cr);
    }
    // face
    ellipse(cr, cx, cy - r * 0.05, r * 0.42, r * 0.5);
    setColor(cr, hex(L.skin));
    cairo_fill(cr);
    // hair
    setColor(cr, hex(L.hair));
    switch (L.hairStyle) {
    case 0:
    case 1:
        // The upper half of a circle slightly wider than the face, closed along its diameter,
        // makes a straight hairline across the forehead.
        cairo_arc(cr, cx, cy - r * 0.15, r * 0.45, M_PI * 1.0, M_PI * 2.0);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 2:
        cairo_arc(cr, cx, cy - r * 0.15, r * 0.44, M_PI * 1.0, M_PI * 2.0);
        cairo_close_path(cr);
        cairo_fill(cr);
        circle(cr, cx, cy - r * 0.62, r * 0.2);
        cairo_fill(cr);
        break;
    case 3:
        cairo_arc(cr, cx, cy - r * 0.2, r * 0.46, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        setColor(cr, hex(0xc82a38));
        cairo_fill(cr);
        // The peak of the cap begins left of the middle and runs out to the right, so the cap
        // looks turned to one side.
        cairo_rectangle(cr, cx - r * 0.1, cy - r * 0.28, r * 0.7, r * 0.1);
        cairo_fill(cr);
        break;
    case 4:
        ellipse(cr, cx, cy - r * 0.38, r * 0.52, r * 0.32);
        setColor(cr, hex(0xf0862a));
        cairo_fill(cr);
        cairo_move_to(cr, cx - r * 0.4, cy - r * 0.3);
        cairo_curve_to(cr, cx - r * 0.1, cy - r * 0.6, cx + r * 0.2, cy - r * 0.5, cx + r * 0.45,
                       cy - r * 0.35);
        setColor(cr, hex(0xc85a10));
        cairo_set_line_width(cr, r * 0.05);
        cairo_stroke(cr);
        break;
    case 5:
        // Nine curls 22.5 degrees apart from the left temple over the top to the right one.
        for (int i = 0; i < 9; ++i) {
            double a = M_PI + i * M_PI / 8;
            circle(cr, cx + std::cos(a) * r * 0.42, cy - r * 0.12 + std::sin(a) * r * 0.45, r * 0.14);
            cairo_fill(cr);
        }
        break;
    }
    if (L.beard) {
        // The lower arc of a large circle and the way back along a smaller one below its centre
        // enclose a crescent, which leaves the mouth free.
        cairo_arc(cr, cx, cy + r * 0.05, r * 0.4, 0.1 * M_PI, 0.9 * M_PI);
        cairo_arc_negative(cr, cx, cy + r * 0.22, r * 0.22, 0.85 * M_PI, 0.15 * M_PI);
        cairo_close_path(cr);
        setColor(cr, hex(L.hair));
        cairo_fill(cr);
    }
    // eyes and smile
    setColor(cr, hex(0x1a1010));
    circle(cr, cx - r * 0.15, cy - r * 0.05, r * 0.05);
    circle(cr, cx + r * 0.15, cy - r * 0.05, r * 0.05);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + r * 0.1, r * 0.16, 0.2 * M_PI, 0.8 * M_PI);
    cairo_set_line_width(cr, std::max(1.2, r * 0.04));
    setColor(cr, hex(0x7a2a20));
    cairo_stroke(cr);
    cairo_restore(cr);
    // Drawn after the clip is lifted and one pixel inside the edge, so the full 2-pixel ring is
    // visible.
    circle(cr, cx, cy, r - 1);
    setColor(cr, hex(0xffffff, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void styleAvatar(cairo_t* cr, const Item& it) {
    // An explicit `n=` wins. Otherwise a frame range numbers the heads itself, frame 0 showing
    // head 1, and a single picture shows the first. Numbers outside 1 to 6 fall back to 1.
    int n = static_cast<int>(it.num("n", it.frames > 1 ? it.frame + 1 : 1));
    if (n < 1 || n > 6) n = 1;
    double d = std::min(it.w, it.h) * it.num("fill", 1.0) - 2;
    // A grey disc with a person symbol stands for a free place, in the same size as a real head so
    // that the two can be swapped.
    if (it.has("empty")) {
        circle(cr, it.w / 2, it.h / 2, d / 2);
        fillRadial(cr, it.w / 2, it.h / 2 - d * 0.1, d * 0.7, hex(0x9a8a90), hex(0x4a3a40));
        cairo_new_path(cr);
        glyph(cr, "person", it.w / 2, it.h / 2 + d * 0.05, d * 0.62, hex(0xe8e0e4));
        return;
    }
    drawPerson(cr, it.w / 2, it.h / 2, d, kLooks[n - 1]);
}

// The hostess: long dark hair, a red sari with a gold border, eyes at (cx +- 20, cy - 13) of the face.
void drawGirl(cairo_t* cr, double w, double h, double fx, double fy, bool smile) {
    Rgba skin = hex(0xf0c49a), hair = hex(0x24120a);
    // hair behind
    ellipse(cr, fx, fy + 60, 95, 150);
    setColor(cr, hair);
    cairo_fill(cr);
    // body and sari
    double by = fy + 110;
    cairo_move_to(cr, fx - 30, by - 10);
    cairo_curve_to(cr, fx - 150, by + 20, fx - 190, by + 120, fx - 200, h);
    cairo_line_to(cr, fx + 200, h);
    cairo_curve_to(cr, fx + 190, by + 120, fx + 150, by + 20, fx + 30, by - 10);
    cairo_close_path(cr);
    setColor(cr, skin);
    cairo_fill(cr);
    // The sari is laid over the skin-coloured body with a diagonal upper edge, which leaves one
    // shoulder bare.
    cairo_move_to(cr, fx - 200, h);
    cairo_curve_to(cr, fx - 190, by + 200, fx - 120, by + 90, fx - 60, by + 100);
    cairo_curve_to(cr, fx - 20, by + 130, fx + 60, by + 60, fx + 150, by + 20);
    cairo_curve_to(cr, fx + 185, by + 100, fx + 195, by + 200, fx + 200, h);
    cairo_close_path(cr);
    fillVertical(cr, by, h, hex(0xd02a3a), hex(0x7a0a18));
    cairo_new_path(cr);
    // Repeats the sari's upper edge with the same curve points, so the gold border follows it
    // exactly; a change to one has to be made in the other.
    cairo_move_to(cr, fx - 60, by + 100);
    cairo_curve_to(cr, fx - 20, by + 130, fx + 60, by + 60, fx + 150, by + 20);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
        // Beads along the border: each is 30 further right and 14 higher, with odd ones 6 lower
        // for a loose zigzag.
        circle(cr, fx - 40 + i * 30, by + 110 - i * 14 + (i % 2) * 6, 4);
        setColor(cr, hex(0xfff2a8));
        cairo_fill(cr);
    }
    // hair falling over the shoulders
    for (int sd = -1; sd <= 1; sd += 2) {
        cairo_move_to(cr, fx + sd * 50, fy + 10);
        cairo_curve_to(cr, fx + sd * 80, fy + 90, fx + sd * 70, by + 60, fx + sd * 95, by + 140);
        cairo_curve_to(cr, fx + sd * 60, by + 120, fx + sd * 40, by + 40, fx + sd * 30, fy + 60);
        cairo_close_path(cr);
        setColor(cr, hair);
        cairo_fill(cr);
    }
    // necklace
    cairo_arc(cr, fx, by - 5, 34, 0.15 * M_PI, 0.85 * M_PI);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // neck and face
    cairo_rectangle(cr, fx - 20, fy + 50, 40, 60);
    setColor(cr, darker(skin, 0.06));
    cairo_fill(cr);
    ellipse(cr, fx, fy, 58, 74);
    fillRadial(cr, fx - 10, fy - 20, 90, lighter(skin, 0.15), darker(skin, 0.06));
    cairo_new_path(cr);
    // fringe and parting
    cairo_move_to(cr, fx - 62, fy - 5);
    cairo_curve_to(cr, fx - 60, fy - 80, fx + 60, fy - 95, fx + 64, fy - 5);
    cairo_curve_to(cr, fx + 40, fy - 55, fx + 5, fy - 60, fx, fy - 50);
    cairo_curve_to(cr, fx - 10, fy - 60, fx - 40, fy - 55, fx - 62, fy - 5);
    cairo_close_path(cr);
    setColor(cr, hair);
    cairo_fill(cr);
    // bindi, brows
    circle(cr, fx, fy - 33, 4);
    setColor(cr, hex(0xc8101e));
    cairo_fill(cr);
    setColor(cr, hex(0x2a140a));
    cairo_set_line_width(cr, 3);
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, fx + s * 8, fy - 24);
        cairo_curve_to(cr, fx + s * 16, fy - 29, fx + s * 26, fy - 29, fx + s * 32, fy - 24);
        cairo_stroke(cr);
    }
    // eyes (the eye clip draws over exactly these)
    for (int s = -1; s <= 1; s += 2) {
        // These offsets, 20 to either side and 13 above the centre, are also the basis of
        // styleEye, whose picture must be centred on (fx, fy - 13) to cover the eyes.
        double ex = fx + s * 20, ey = fy - 13;
        openEye(cr, ex, ey);
        cairo_move_to(cr, ex - 11, ey);
        cairo_curve_to(cr, ex - 6, ey - 8, ex + 6, ey - 8, ex + 11, ey - 1);
        setColor(cr, hex(0x1a0a05));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
    // nose and mouth
    cairo_move_to(cr, fx, fy - 2);
    cairo_curve_to(cr, fx - 3, fy + 10, fx - 4, fy + 16, fx + 2, fy + 17);
    setColor(cr, darker(skin, 0.25));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (smile) {
        // A smile is a filled crescent between two curves; the neutral mouth is a single thick
        // stroke.
        cairo_move_to(cr, fx - 17, fy + 30);
        cairo_curve_to(cr, fx - 8, fy + 44, fx + 8, fy + 44, fx + 17, fy + 30);
        cairo_curve_to(cr, fx + 6, fy + 35, fx - 6, fy + 35, fx - 17, fy + 30);
        cairo_close_path(cr);
        setColor(cr, hex(0xb0202a));
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, fx - 12, fy + 32);
        cairo_curve_to(cr, fx - 4, fy + 37, fx + 4, fy + 37, fx + 12, fy + 32);
        setColor(cr, hex(0xb0303a));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // earrings
    for (int s = -1; s <= 1; s += 2) {
        circle(cr, fx + s * 58, fy + 18, 7);
        setColor(cr, kGold);
        cairo_fill(cr);
        circle(cr, fx + s * 58, fy + 32, 5);
        cairo_fill(cr);
    }
    (void)w;
}

void styleGirl(cairo_t* cr, const Item& it) {
    // By default the face is slightly right of the middle and 150 below the top; both can be set
    // in the manifest.
    double fx = it.num("fx", it.w * 0.55), fy = it.num("fy", 150);
    drawGirl(cr, it.w, it.h, fx, fy, it.has("smile"));
}

// Eye clip frames of the hostess: open, half, closed, half, open; the skin is painted first so the
// picture's own eyes are covered.
void styleEye(cairo_t* cr, const Item& it) {
    double lid[] = {0, 0.5, 1, 0.5, 0, 0};
    // The lid's position per frame, 0 open and 1 closed. Frames after the fifth stay open, and the
    // limit keeps the index inside the array.
    double c = lid[std::min(it.frame, 5)];
    Rgba skin = hex(0xf0c49a);
    for (int s = -1; s <= 1; s += 2) {
        double ex = it.w / 2 + s * 20, ey = it.h / 2;
        // The skin patch is 26 by 18, larger than the 20 by 12 eye, so no white of the picture
        // below is left at the border.
        ellipse(cr, ex, ey, 13, 9);
        setColor(cr, lighter(skin, 0.08));
        cairo_fill(cr);
        if (c < 1) {
            openEye(cr, ex, ey);
            if (c > 0) {
                // The lid comes down from 8 above the eye's middle: at half closed it covers 5
                // rows. The open eye is painted first and the lid over it.
                cairo_rectangle(cr, ex - 12, ey - 8, 24, 8 * c + 1);
                setColor(cr, darker(skin, 0.05));
                cairo_fill(cr);
            }
            // The lash line moves down with the lid, and at c 0 it matches the line that drawGirl
            // paints except at its left end.
            cairo_move_to(cr, ex - 11, ey - 8 * c);
            cairo_curve_to(cr, ex - 6, ey - 8 + 8 * c, ex + 6, ey - 8 + 8 * c, ex + 11, ey - 1);
        } else {
            // A closed eye is just a line sagging by a few pixels, with no eye underneath.
            cairo_move_to(cr, ex - 11, ey);
            cairo_curve_to(cr, ex - 6, ey + 4, ex + 6, ey + 4, ex + 11, ey);
        }
        setColor(cr, hex(0x1a0a05));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
}

// ---------------------------------------------------------------- frames and effects

void styleSpinner(cairo_t* cr, const Item& it) {
    double cx = it.w / 2, cy = it.h / 2, r = std::min(it.w, it.h) * 0.36;
    int n = 12;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n - M_PI / 2;
        // Counts how many steps ago the bright head passed dot i; adding n keeps the remainder
        // from going negative. With 12 frames, frame 3 has dot 3 at age 0, dot 2 at 1 and dot 4 at
        // 11, so the tail trails behind.
        int age = ((it.frame * n / std::max(1, it.frames)) - i + n) % n;
        double t = 1.0 - age / static_cast<double>(n);
        circle(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, r * (0.12 + 0.1 * t));
        setColor(cr, mix(hex(0x8a5a12, 0.35), hex(0xffe27a, 1), t));
        cairo_fill(cr);
    }
    // Splits the clip into four equal parts: with 12 frames, frames 0 to 2 show spades, 3 to 5
    // hearts, and so on.
    suitPath(cr, 1 + (it.frame * 4 / std::max(1, it.frames)) % 4, cx, cy, r * 0.7);
    setColor(cr, hex(0xffffff, 0.9));
    cairo_fill(cr);
}

void styleCountdown(cairo_t* cr, const Item& it) {
    double cx = it.w / 2, cy = it.h / 2, r = std::min(it.w, it.h) / 2 - 5;
    // The share of time left, from 1 on the first frame to 0 on the last. In a clip of 11 frames,
    // frame 5 is exactly half. A one-frame clip counts as full, and max avoids dividing by zero.
    double left = 1.0 - static_cast<double>(it.frame) / std::max(1, it.frames - 1);
    // Green fades to yellow over the first half and yellow to red over the second; both formulas
    // give the same yellow at 0.5, so there is no jump.
    Rgba c = left > 0.5 ? mix(hex(0xf0d030), hex(0x30d060), (left - 0.5) * 2)
                        : mix(hex(0xe02020), hex(0xf0d030), left * 2);
    circle(cr, cx, cy, r);
    setColor(cr, hex(0, 0.35));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // At zero only the dark track is left; the round line caps would otherwise leave a dot of
    // colour at the top.
    if (left > 0) {
        // The arc starts at the top and covers the remaining share clockwise, so its free end runs
        // back towards the top as time passes.
        cairo_arc(cr, cx, cy, r, -M_PI / 2, -M_PI / 2 + 2 * M_PI * left);
        setColor(cr, c);
        cairo_set_line_width(cr, 8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        double a = -M_PI / 2 + 2 * M_PI * left;
        circle(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, 6);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    }
}

void drawLogo(cairo_t* cr, double w, double h, const std::string& label) {
    // The fanned cards go behind and the words over their lower part: the text box starts at 42%
    // of the height while the cards are centred at 36%.
    glyph(cr, "cards", w / 2, h * 0.36, h * 0.62, kGold);
    TextStyle t = goldStyle(h * 0.42);
    t.outlineWidth = h * 0.035;
    drawText(cr, label.empty() ? "TEEN PATTI" : label, 0, h * 0.42, w, h * 0.56, t);
}

void styleLogo(cairo_t* cr, const Item& it) {
    drawLogo(cr, it.w, it.h, it.label);
}

// The logo's shine: a light band sweeping across the logo's shape (the logo lies 46 to the right).
void styleShine(cairo_t* cr, const Item& it) {
    double off = it.num("offset", 46);
    // The logo is drawn on a transparent image of its own that then serves as a stencil: the light
    // is painted only where the logo has pixels, in proportion to their alpha.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, it.w, it.h);
    cairo_t* m = cairo_create(mask);
    cairo_translate(m, off, 0);
    drawLogo(m, it.w - off, it.h, it.label);
    // Released before the image is used as a mask; the surface lives on through its own reference
    // and is destroyed on both ways out.
    cairo_destroy(m);
    // Frame 0 is the resting frame the clip holds for seconds: only a faint glint. Then the band sweeps.
    if (it.frame == 0) {
        cairo_set_source_rgba(cr, 1, 1, 0.9, 0.06);
        cairo_mask_surface(cr, mask, 0, 0);
        cairo_surface_destroy(mask);
        return;
    }
    // Counts from frame 1, since frame 0 is the resting one. With 12 frames, frame 1 gives 0 and
    // frame 11 gives 1.
    double t = static_cast<double>(it.frame - 1) / std::max(1, it.frames - 2);
    // The band's middle moves from 4% to 96% of the logo's width, measured from its shifted left
    // edge.
    double x = off + (it.w - off) * (0.04 + 0.92 * t);
    // The gradient's axis slopes down to the right, which tilts the band; it is transparent at
    // both ends and brightest in the middle.
    cairo_pattern_t* p = cairo_pattern_create_linear(x - it.h * 0.5, 0, x + it.h * 0.5, it.h * 0.4);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 0.9, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_pattern_destroy(p);
    cairo_surface_destroy(mask);
    for (int i = 0; i < 3; ++i) { // sparkles riding the band
        double sx = x + (i - 1) * 40, sy = it.h * (0.3 + 0.2 * i);
        // Sparkles outside the logo's area are left out, as they are painted without the stencil.
        if (sx < off || sx > it.w) continue;
        star(cr, sx, sy, 9, 2, 4, 0);
        setColor(cr, hex(0xffffff, 0.9));
        cairo_fill(cr);
    }
}

void styleGlow(cairo_t* cr, const Item& it) {
    Rgba c = colorOpt(it, hex(0xffe27a));
    double cx = it.w / 2, cy = it.h / 2, r = std::min(it.w, it.h) / 2;
    if (it.has("rays")) {
        for (int i = 0; i < 16; ++i) {
            // Sixteen rays 22.5 degrees apart and 9 degrees wide, white whatever the colour option
            // says, each filled with a gradient that fades out at the edge.
            double a = i * M_PI / 8;
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, r, a, a + M_PI / 20);
            cairo_close_path(cr);
            fillRadial(cr, cx, cy, r, hex(0xffffff, 0.5), hex(0xffffff, 0));
            cairo_new_path(cr);
        }
    }
    if (it.has("ring")) {
        circle(cr, cx, cy, r - 6);
        Rgba cc = c;
        setColor(cr, cc);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        circle(cr, cx, cy, r - 2);
        // A second, fainter line outside the first softens the ring's edge. This variant ends
        // here, without the glow in the middle.
        cc.a = 0.4;
        setColor(cr, cc);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling a unit circle to half the width and height turns the round gradient into an ellipse
    // that touches the four sides of the picture.
    cairo_scale(cr, it.w / 2.0, it.h / 2.0);
    circle(cr, 0, 0, 1);
    Rgba in = c, out = c;
    in.a = 0.9;
    // Fading to the same colour at alpha 0 keeps the hue constant; only the strength falls off.
    out.a = 0;
    fillRadial(cr, 0, 0, 1, in, out);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void styleRing(cairo_t* cr, const Item& it) {
    double cx = it.w / 2, cy = it.h / 2, r = std::min(it.w, it.h) / 2 - 2;
    if (it.has("dark")) {
        circle(cr, cx, cy, r);
        fillRadial(cr, cx, cy - r * 0.3, r * 1.2, hex(0x5a2030), hex(0x1a0408));
        cairo_new_path(cr);
    }
    // The band is 9% of the radius but at least 4. For a picture of 104 the radius is 50 and the
    // band 4.5 wide, stroked at 47.75 so that its outer edge lies at 50.
    double lw = it.num("width", std::max(4.0, r * 0.09));
    circle(cr, cx, cy, r - lw / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.93, 0.6);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.86, 0.6, 0.16);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.55, 0.33, 0.06);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    // A thin dark line on the band's inner edge sets it off from the head or picture shown inside.
    circle(cr, cx, cy, r - lw);
    setColor(cr, hex(0x3a1a04, 0.8));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    if (it.has("gems"))
        for (int i = 0; i < 4; ++i) {
            // Four stones at the top, right, bottom and left, centred on the band and a little
            // narrower than it.
            double a = i * M_PI / 2 - M_PI / 2;
            circle(cr, cx + std::cos(a) * (r - lw / 2), cy + std::sin(a) * (r - lw / 2), lw * 0.45);
            setColor(cr, hex(0xe8203a));
            cairo_fill(cr);
        }
}

void styleBar(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, r = h / 2;
    // Two textures from one style: `fill` gives the coloured filling, which uses the whole
    // picture, and the default gives the dark trough with its gold outline.
    if (it.has("fill")) {
        Rgba c = colorOpt(it, hex(0xf0b53a));
        roundedRect(cr, 0, 0, w, h, r);
        fillVertical(cr, 0, h, lighter(c, 0.4), darker(c, 0.2));
        cairo_new_path(cr);
        // The sheen covers the upper 45% and is set in by 2 pixels at the sides, so it stays
        // inside the rounded ends.
        roundedRect(cr, 2, 1, w - 4, h * 0.45, r * 0.6);
        setColor(cr, hex(0xffffff, 0.3));
        cairo_fill(cr);
        return;
    }
    roundedRect(cr, 1, 1, w - 2, h - 2, r);
    fillVertical(cr, 0, h, hex(0x14020a, 0.9), hex(0x3a0a18, 0.9));
    setColor(cr, hex(0xf5c84c, 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void styleKnob(cairo_t* cr, const Item& it) {
    double cx = it.w / 2, cy = it.h / 2, r = std::min(it.w, it.h) / 2 - 3;
    // The shadow lies 2 lower, for which the 3 pixels taken off the radius leave room.
    circle(cr, cx, cy + 2, r);
    setColor(cr, hex(0, 0.4));
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    fillRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 1.4, hex(0xfff6c8), hex(0xc88a1c));
    setColor(cr, hex(0x7a4a08));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    circle(cr, cx, cy, r * 0.35);
    setColor(cr, hex(0xc82a38));
    cairo_fill(cr);
}

void styleLine(cairo_t* cr, const Item& it) {
    bool vertical = it.h > it.w;
    // The gradient follows the longer side, so the same style makes horizontal and vertical
    // separators that fade out at both ends.
    cairo_pattern_t* p =
        vertical ? cairo_pattern_create_linear(0, 0, 0, it.h) : cairo_pattern_create_linear(0, 0, it.w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.96, 0.78, 0.3, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 0.96, 0.78, 0.3, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.96, 0.78, 0.3, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void styleDigit(cairo_t* cr, const Item& it) {
    // The size asked for is nearly the full height; drawText shrinks it if the glyph would be too
    // wide or too tall. The condensed face leaves more height for a given width.
    TextStyle t = goldStyle(it.h * 0.95);
    t.family = "DejaVu Sans Condensed";
    drawText(cr, it.label, 0, 0, it.w, it.h, t);
}

void styleBadge(cairo_t* cr, const Item& it) {
    double cx = it.w / 2, cy = it.h / 2;
    Rgba c = colorOpt(it, hex(0xe0202a));
    // With a radius of half the shorter side a square picture becomes a disc and a wide one a
    // pill.
    roundedRect(cr, 1, 1, it.w - 2, it.h - 2, std::min(it.w, it.h) / 2 - 1);
    fillRadial(cr, cx - 3, cy - 3, std::max(it.w, it.h), lighter(c, 0.3), darker(c, 0.2));
    setColor(cr, hex(0xffffff));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (!it.label.empty())
        drawText(cr, it.label, it.h * 0.3, 1, it.w - it.h * 0.6, it.h - 2, wordStyle(it.h * 0.55));
}

// A medal or token disc with a word or letter (dealer mark, rank medals, date badge).
void styleMedal(cairo_t* cr, const Item& it) {
    double cx = it.w / 2, cy = it.h / 2, r = std::min(it.w, it.h) / 2 - 3;
    Rgba c = colorOpt(it, hex(0xf0b53a));
    if (it.has("ribbon")) {
        for (int s = -1; s <= 1; s += 2) {
            // Two ribbon ends, mirrored by s, that start behind the disc and spread downwards,
            // each with a notched lower edge.
            cairo_move_to(cr, cx + s * r * 0.2, cy);
            cairo_line_to(cr, cx + s * r * 0.75, cy + r * 1.05);
            cairo_line_to(cr, cx + s * r * 0.4, cy + r * 0.9);
            cairo_line_to(cr, cx + s * r * 0.05, cy + r);
            cairo_close_path(cr);
            setColor(cr, s < 0 ? hex(0xc82a38) : hex(0x3f7fe0));
            cairo_fill(cr);
        }
        // Makes the disc smaller and moves it up so that the ribbon ends show below it.
        r *= 0.78;
        cy -= it.h * 0.1;
    }
    // Sixteen shallow teeth, the inner radius being 88% of the outer, give a milled edge.
    star(cr, cx, cy, r, r * 0.88, 16);
    fillRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 1.4, lighter(c, 0.5), darker(c, 0.3));
    setColor(cr, darker(c, 0.55));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    circle(cr, cx, cy, r * 0.7);
    setColor(cr, hex(0xffffff, 0.5));
    cairo_stroke(cr);
    TextStyle t = wordStyle(r * 0.95, hex(0xffffff));
    t.outline = darker(c, 0.6);
    drawText(cr, it.label, cx - r * 0.7, cy - r * 0.7, r * 1.4, r * 1.4, t);
}

void styleFire(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    Rand rnd(5);
    // Three rows of flames, each smaller and brighter than the one behind: s is 1, 0.75 and 0.5
    // for red, orange and yellow.
    for (int layer = 0; layer < 3; ++layer) {
        double s = 1.0 - layer * 0.25;
        for (int i = 0; i < 7; ++i) {
            // Seven flames spread from 10% to 90% of the width. The tip's height is 55 to 95% of
            // the picture times s, so in the back row it lies between 5% and 45% from the top.
            double x = w * (0.1 + 0.8 * i / 6.0), top = h * (1 - s * (0.55 + 0.4 * rnd.next()));
            double bw = w * 0.16 * s;
            cairo_move_to(cr, x - bw, h * 0.95);
            // The tip leans left or right by up to half the flame's half width.
            cairo_curve_to(cr, x - bw, h * 0.6, x - bw * 0.2, top + h * 0.2, x + (rnd.next() - 0.5) * bw,
                           top);
            cairo_curve_to(cr, x + bw * 0.3, top + h * 0.25, x + bw, h * 0.6, x + bw, h * 0.95);
            cairo_close_path(cr);
            Rgba a = layer == 0 ? hex(0xe8301a, 0.9) : layer == 1 ? hex(0xf88a1a, 0.9) : hex(0xffe060, 0.95);
            fillVertical(cr, top, h, lighter(a, 0.2), a);
            cairo_new_path(cr);
        }
    }
    // A flat glowing ellipse covers the lower ends of the flames, which stop at 95% of the height.
    ellipse(cr, w / 2, h * 0.93, w * 0.48, h * 0.06);
    setColor(cr, hex(0xfff0a0, 0.8));
    cairo_fill(cr);
}

// A bolt (two strokes, a blue glow round a white core). By default it runs down the whole picture;
// `from=` and `to=` (fractions of the width) and `end=` (of the height) make it strike from the top
// edge at `from` down to (`to`, `end`), wandering no further than 20 beside that line.
void styleLightning(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    // Seeding from the name gives differently named bolts different shapes while a rebuild gives
    // the same ones.
    Rand rnd(static_cast<unsigned>(seed(it.name) * 1000));
    const bool aimed = !it.opt("from").empty();
    const double x0 = it.num("from", 0.5) * w, x1 = it.num("to", 0.5) * w, y1 = it.num("end", 1) * h;
    // An aimed bolt comes out of the air: it fades in over its first rows.
    if (aimed) cairo_push_group(cr);
    for (int pass = 0; pass < 2; ++pass) {
        // Aimed strokes start 8 pixels to either side of x0 and meet at the end; free ones start
        // anywhere between 30% and 70% of the width.
        double x = aimed ? x0 + (pass ? 8 : -8) : w * (0.3 + 0.4 * rnd.next()), y = 0;
        cairo_move_to(cr, x, y);
        while (y < y1) {
            // Steps of 6 to 12% of the height; the last one is cut to end exactly at y1. A bolt
            // over the full height has 9 to 17 segments.
            y = std::min(y1, y + h * (0.06 + 0.06 * rnd.next()));
            if (aimed) {
                double line = x0 + (x1 - x0) * (y / y1);
                // The random walk moves by up to 15 per step and is held within 20 of the straight
                // line to the target.
                x = std::clamp(x + (rnd.next() - 0.5) * 30, line - 20, line + 20);
                // The last point goes to the target itself, whatever the walk had reached.
                if (y >= y1) x = x1;
            } else {
                x += (rnd.next() - 0.5) * w * 0.35;
            }
            // Leaves room for half of the 10-pixel glow plus a little; the picture has to be at
            // least 12 wide for the limits to be in order.
            x = std::clamp(x, 6.0, w - 6);
            cairo_line_to(cr, x, y);
        }
        setColor(cr, hex(0x7ab8ff, 0.5));
        cairo_set_line_width(cr, 10);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The path is kept so that the white core follows exactly the same zigzag as the glow.
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xffffff));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    if (aimed) {
        cairo_pop_group_to_source(cr);
        // The mask's alpha rises from 0 at the top to 1 at 35% of the bolt's length and stays full
        // below, as cairo extends the last stop.
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, y1 * 0.35);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 1);
        cairo_mask(cr, fade);
        cairo_pattern_destroy(fade);
    }
}

void styleBubble(cairo_t* cr, const Item& it) {
    // The tail takes the lowest 18% of the height; the body and the text box are shortened by it.
    double w = it.w, h = it.h, tail = h * 0.18;
    roundedRect(cr, 3, 3, w - 6, h - tail - 6, 24);
    cairo_move_to(cr, w * 0.12, h - tail - 4);
    // The tip lies further left than both of the tail's upper points, so the bubble points down
    // and to the left.
    cairo_line_to(cr, w * 0.06, h - 2);
    cairo_line_to(cr, w * 0.24, h - tail - 4);
    cairo_close_path(cr);
    fillVertical(cr, 0, h, hex(0xfffaf0), hex(0xf4e2c0));
    setColor(cr, kGoldDark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (!it.label.empty()) {
        TextStyle t;
        t.size = it.num("size", 30);
        t.color = hex(0x4a0a14);
        drawText(cr, it.label, 24, 10, w - 48, h - tail - 26, t);
    }
}

// Text on its own, set for a speech bubble or a panel (dark ink when opt "ink").
void styleCaption(cairo_t* cr, const Item& it) {
    TextStyle t;
    t.size = it.num("size", 30);
    if (it.has("ink")) {
        // Ink text has no rim or shadow, which suits a pale background; the other branch replaces
        // the whole style and keeps the size.
        t.color = hex(0x4a0a14);
    } else {
        t = wordStyle(t.size, colorOpt(it, kCream));
    }
    drawText(cr, it.label, 2, 2, it.w - 4, it.h - 4, t);
}

void styleArrow(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    bool up = it.has("up");
    cairo_save(cr);
    if (up) {
        // Moving to the bottom and negating y mirrors the picture, so one set of points serves
        // both directions. The gradient is mirrored with it, so the bright end stays at the shaft.
        cairo_translate(cr, 0, h);
        cairo_scale(cr, 1, -1);
    }
    cairo_move_to(cr, w * 0.32, 4);
    cairo_line_to(cr, w * 0.68, 4);
    cairo_line_to(cr, w * 0.68, h * 0.5);
    cairo_line_to(cr, w - 4, h * 0.5);
    cairo_line_to(cr, w / 2, h - 4);
    cairo_line_to(cr, 4, h * 0.5);
    cairo_line_to(cr, w * 0.32, h * 0.5);
    cairo_close_path(cr);
    fillVertical(cr, 0, h, hex(0xfff2a8), hex(0xf08a1a));
    setColor(cr, hex(0x7a2a08));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void styleMark(cairo_t* cr, const Item& it) {
    double cx = it.w / 2, cy = it.h / 2, r = std::min(it.w, it.h) / 2 - 3;
    // `right` chooses a green disc with a tick; anything else gives a red one with a cross.
    bool ok = it.has("right");
    circle(cr, cx, cy, r);
    setColor(cr, ok ? hex(0x2fae5a, 0.9) : hex(0xd02030, 0.9));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xffffff));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    glyph(cr, ok ? "check" : "close", cx, cy, r * 1.2, hex(0xffffff));
}

// ---------------------------------------------------------------- gifts

double easeOutBack(double t) {
    // After the shift t runs from -1 to 0. The result starts at 0, passes 1 and settles back on
    // it: an input of 0.6 gives about 1.10. Callers use it as a scale that pops slightly past full
    // size.
    t = std::clamp(t, 0.0, 1.0) - 1;
    return 1 + t * t * (2.7 * t + 1.7);
}

// Progress of t through [a, b], clamped to [0, 1].
double phase(double t, double a, double b) {
    // Lets one clip time drive several overlapping movements: for the range 0.15 to 0.3, a time of
    // 0.25 gives 0.67. a and b must differ.
    return std::clamp((t - a) / (b - a), 0.0, 1.0);
}

// A four-pointed glint with a soft halo.
void glint(cairo_t* cr, double x, double y, double r, double alpha) {
    // Faint or tiny glints are skipped, so callers can pass an alpha of 0 for the moments when one
    // is off.
    if (alpha <= 0.01 || r <= 0.5) return;
    circle(cr, x, y, r * 0.9);
    fillRadial(cr, x, y, r * 0.9, hex(0xffffff, 0.5 * alpha), hex(0xfff2b0, 0));
    cairo_new_path(cr);
    star(cr, x, y, r, r * 0.18, 4, 0);
    setColor(cr, hex(0xffffff, alpha));
    cairo_fill(cr);
}

void heartShape(cairo_t* cr, double x, double y, double s, Rgba c) {
    suitPath(cr, 2, x, y, s);
    // Both gradient ends keep c's alpha, and the highlight is scaled by it, so a fading heart
    // fades as a whole.
    fillVertical(cr, y - s / 2, y + s / 2, lighter(c, 0.35), c);
    cairo_new_path(cr);
    circle(cr, x - s * 0.2, y - s * 0.18, s * 0.1);
    setColor(cr, hex(0xffffff, 0.6 * c.a));
    cairo_fill(cr);
}

// An irregular splash outline around (cx, cy): n lobes, every other one thrown out as a spike.
void splashPath(cairo_t* cr, double cx, double cy, double r, int n, unsigned seedValue, double spikes) {
    // The shape depends only on the seed and the numbers passed, so the frames of a clip that use
    // one seed show the same splash growing and not a new one each time.
    Rand rnd(seedValue);
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n + rnd.next() * 0.2;
        // The base radius varies between 78% and 100% of r. Odd points are stretched further by
        // spikes; with 0.25 that is 10 to 25% more. n should be even, or two unstretched points
        // meet at the seam.
        double rr = r * (0.78 + 0.22 * rnd.next()) * ((i % 2) ? 1 + spikes * (0.4 + 0.6 * rnd.next()) : 1);
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr * 0.82});
    }
    cairo_new_path(cr);
    for (int i = 0; i < n; ++i) {
        auto [x0, y0] = pts[i];
        auto [x1, y1] = pts[(i + 1) % n];
        double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        if (i == 0) {
            auto [xp, yp] = pts[n - 1];
            cairo_move_to(cr, (xp + x0) / 2, (yp + y0) / 2);
        }
        // The curve passes through the midpoints between neighbours and is pulled towards each
        // point, which rounds the lobes. It starts at the midpoint before the first point, so the
        // end joins smoothly.
        cairo_curve_to(cr, x0, y0, x0, y0, mx, my);
    }
    cairo_close_path(cr);
}

// A drip running down from (x, y): a rounded tongue of length len.
void dripPath(cairo_t* cr, double x, double y, double wid, double len) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - wid / 2, y);
    cairo_line_to(cr, x - wid * 0.35, y + len - wid * 0.5);
    // Going backwards from pi to 0 leads through the lowest point, since y grows downwards, and
    // rounds the end of the tongue.
    cairo_arc_negative(cr, x, y + len - wid * 0.5, wid * 0.42, M_PI, 0);
    cairo_line_to(cr, x + wid / 2, y);
    cairo_close_path(cr);
}

// The ring: a gold band seen at an angle (spin 1 facing, 0 edge on) with a cut diamond on top.
void drawRing(cairo_t* cr, double cx, double cy, double s, double spin = 1) {
    // The width follows the absolute value of spin but does not go below 12%, so an edge-on ring
    // is still a thin band and the scale is not zero.
    double h = s / 2, rx = h * 0.52 * std::max(0.12, std::fabs(spin)), ry = h * 0.5, by = cy + h * 0.28;
    double band = h * 0.16;
    // back of the band, in shade
    cairo_save(cr);
    cairo_translate(cr, cx, by);
    cairo_scale(cr, rx, ry);
    // Angles from pi to 2 pi are the upper half of the ellipse, taken as the far side and painted
    // first and darker.
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, hex(0x9a6410));
    cairo_set_line_width(cr, band * 0.8);
    cairo_stroke(cr);
    // front of the band: bright gold with a highlight line
    cairo_save(cr);
    cairo_translate(cr, cx, by);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    // Dropping the scale before the stroke keeps the band equally thick along the whole curve.
    cairo_restore(cr);
    cairo_set_line_width(cr, band);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - rx, 0, cx + rx, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.72, 0.46, 0.08);
    cairo_pattern_add_color_stop_rgb(p, 0.35, 1, 0.93, 0.55);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0.96, 0.74, 0.2);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.6, 0.38, 0.06);
    cairo_set_source(cr, p);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_translate(cr, cx, by);
    cairo_scale(cr, rx, ry);
    // The highlight leaves out 0.4 radians at both ends, so it does not reach the sides where the
    // band turns away.
    cairo_arc(cr, 0, 0, 1, 0.4, M_PI - 0.4);
    cairo_restore(cr);
    setColor(cr, hex(0xfff6c8, 0.85));
    cairo_set_line_width(cr, std::max(1.0, band * 0.22));
    cairo_stroke(cr);
    // setting and stone
    double gy = by - ry, gw = h * 0.62, top = gy - h * 0.5;
    cairo_move_to(cr, cx - h * 0.16, gy + band * 0.3);
    cairo_line_to(cr, cx - h * 0.24, gy - h * 0.12);
    cairo_line_to(cr, cx + h * 0.24, gy - h * 0.12);
    cairo_line_to(cr, cx + h * 0.16, gy + band * 0.3);
    cairo_close_path(cr);
    fillVertical(cr, gy - h * 0.12, gy, hex(0xffe27a), hex(0xa8701a));
    cairo_new_path(cr);
    // The widest level of the stone; the crown lies above it and the pavilion runs down to a point
    // below.
    double girdle = gy - h * 0.22;
    cairo_move_to(cr, cx - gw * 0.3, top);
    cairo_line_to(cr, cx + gw * 0.3, top);
    cairo_line_to(cr, cx + gw * 0.5, girdle);
    cairo_line_to(cr, cx, gy - h * 0.04);
    cairo_line_to(cr, cx - gw * 0.5, girdle);
    cairo_close_path(cr);
    fillVertical(cr, top, gy, hex(0xe8fbff), hex(0x3aa0e0));
    setColor(cr, hex(0x1a5a90));
    cairo_set_line_width(cr, std::max(1.0, s * 0.015));
    cairo_stroke(cr);
    // facets
    cairo_move_to(cr, cx - gw * 0.5, girdle);
    cairo_line_to(cr, cx + gw * 0.5, girdle);
    // The zigzag between table and girdle gives the crown's facets, and the V below them the
    // pavilion's; one stroke paints both.
    cairo_move_to(cr, cx - gw * 0.3, top);
    cairo_line_to(cr, cx - gw * 0.12, girdle);
    cairo_line_to(cr, cx, top);
    cairo_line_to(cr, cx + gw * 0.12, girdle);
    cairo_line_to(cr, cx + gw * 0.3, top);
    cairo_move_to(cr, cx - gw * 0.12, girdle);
    cairo_line_to(cr, cx, gy - h * 0.04);
    cairo_line_to(cr, cx + gw * 0.12, girdle);
    setColor(cr, hex(0xffffff, 0.7));
    cairo_set_line_width(cr, std::max(0.8, s * 0.01));
    cairo_stroke(cr);
    // One bright facet on the left of the crown, as if it caught the light.
    cairo_move_to(cr, cx - gw * 0.3, top);
    cairo_line_to(cr, cx - gw * 0.12, top);
    cairo_line_to(cr, cx - gw * 0.2, girdle);
    cairo_line_to(cr, cx - gw * 0.5, girdle);
    cairo_close_path(cr);
    setColor(cr, hex(0xffffff, 0.45));
    cairo_fill(cr);
}

// One petal from the flower's heart out to radius len, width wid, turned to angle a.
void petalPath(cairo_t* cr, double cx, double cy, double a, double len, double wid) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, 0);
    // The petal is built along the x axis and turned into place. The control points reach slightly
    // past len, which makes the tip blunt and not pointed. Nothing is painted, so several petals
    // can share one fill.
    cairo_curve_to(cr, len * 0.3, -wid * 0.9, len * 1.05, -wid * 0.75, len, 0);
    cairo_curve_to(cr, len * 1.05, wid * 0.75, len * 0.3, wid * 0.9, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The rose: petals in rings around a rolled heart; bloom 0 is a closed bud, 1 open. Stem optional.
void drawRose(cairo_t* cr, double cx, double cy, double s, double bloom = 1, bool stem = true) {
    // R is the head's radius, 70% of full size for a bud. With a stem the head moves up to leave
    // room below it. cy is the centre of the whole flower, hy that of the head.
    double h = s / 2, R = h * 0.44 * (0.7 + 0.3 * bloom), hy = cy - h * (stem ? 0.3 : 0);
    if (stem) {
        cairo_move_to(cr, cx, hy + R * 0.6);
        cairo_curve_to(cr, cx - h * 0.12, cy + h * 0.3, cx + h * 0.08, cy + h * 0.6, cx - h * 0.04,
                       cy + h * 0.95);
        setColor(cr, hex(0x2a7a30));
        cairo_set_line_width(cr, std::max(1.5, s * 0.045));
        cairo_stroke(cr);
        for (int sd = -1; sd <= 1; sd += 2) { // leaves
            // The left leaf sits higher on the stem than the right one, and the angles -2.6 and
            // -0.5 point them up and away to their sides.
            double lx = cx + sd * h * 0.04, ly = cy + h * (sd < 0 ? 0.42 : 0.62);
            cairo_save(cr);
            cairo_translate(cr, lx, ly);
            cairo_rotate(cr, sd < 0 ? -2.6 : -0.5);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, h * 0.12, -h * 0.16, h * 0.36, -h * 0.12, h * 0.42, 0);
            cairo_curve_to(cr, h * 0.36, h * 0.12, h * 0.12, h * 0.16, 0, 0);
            cairo_close_path(cr);
            fillVertical(cr, -h * 0.16, h * 0.16, hex(0x5ac85a), hex(0x1e6a28));
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, h * 0.38, 0);
            setColor(cr, hex(0x1a5a20, 0.8));
            cairo_set_line_width(cr, std::max(0.8, s * 0.012));
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    }
    // sepals under the head
    for (int k = -1; k <= 1; ++k) {
        // Three thin petals around the downward direction, 0.7 radians apart; the red ones drawn
        // next cover their upper ends.
        petalPath(cr, cx, hy + R * 0.5, M_PI / 2 + k * 0.7, R * 0.7, R * 0.16);
        setColor(cr, hex(0x2a8a30));
        cairo_fill(cr);
    }
    // outer petals open out with the bloom, inner ones stay cupped
    const Rgba deep = hex(0xa00c1c), mid = hex(0xd8202e), light = hex(0xff5a66);
    for (int k = 0; k < 5; ++k) {
        // Five petals 72 degrees apart, turned by 0.3 so that none stands exactly upright. Length
        // and width grow with bloom, from 0.75 R to 1.05 R long.
        double a = -M_PI / 2 + k * 2 * M_PI / 5 + 0.3;
        petalPath(cr, cx, hy, a, R * (0.75 + 0.3 * bloom), R * (0.5 + 0.15 * bloom));
        fillRadial(cr, cx, hy, R * 1.1, deep, mid);
        setColor(cr, hex(0x600010, 0.6));
        cairo_set_line_width(cr, std::max(0.8, s * 0.012));
        cairo_stroke(cr);
    }
    // the cup: a bowl of petals, rim lit
    cairo_save(cr);
    cairo_translate(cr, cx, hy + R * 0.08);
    cairo_scale(cr, R * 0.62, R * 0.55);
    cairo_new_path(cr);
    // A bowl in unit coordinates: a lower arc that rises a little past the horizontal on both
    // sides, closed by an upper curve. The scale is dropped before the gradient, so that uses
    // picture rows.
    cairo_arc(cr, 0, 0, 1, -0.15, M_PI + 0.15);
    cairo_curve_to(cr, -0.7, -0.55, 0.7, -0.55, 1, -0.15);
    cairo_close_path(cr);
    cairo_restore(cr);
    fillVertical(cr, hy - R * 0.5, hy + R * 0.65, light, deep);
    setColor(cr, hex(0x600010, 0.7));
    cairo_set_line_width(cr, std::max(0.8, s * 0.012));
    cairo_stroke(cr);
    // rolled heart: a spiral of petal edges
    cairo_new_path(cr);
    for (int i = 0; i <= 40; ++i) {
        // The angle runs over 1.6 turns while the radius grows evenly from 0.05 R to 0.38 R; the
        // factor 0.7 on y tilts the spiral to match the cup.
        double th = i / 40.0 * 3.2 * M_PI, rr = R * 0.05 + R * 0.33 * th / (3.2 * M_PI);
        double x = cx + std::cos(th + 2.2) * rr, y = hy - R * 0.12 + std::sin(th + 2.2) * rr * 0.7;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    setColor(cr, hex(0x70061a));
    cairo_set_line_width(cr, std::max(1.0, s * 0.022));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    circle(cr, cx - R * 0.32, hy - R * 0.3, R * 0.1);
    setColor(cr, hex(0xffffff, 0.35));
    cairo_fill(cr);
}

// The castle: walls, three towers with pointed roofs and flags, lit windows; flagWave moves the flags.
void drawCastle(cairo_t* cr, double cx, double cy, double s, double flagWave = 0, double lights = 1) {
    double h = s / 2, ground = cy + h * 0.8;
    // Draws one tower from ttop down to the common ground, with roof, flag and window sized by its
    // width tw, so the towers differ in four numbers only.
    auto tower = [&](double tx, double tw, double ttop, Rgba roof) {
        cairo_rectangle(cr, tx - tw / 2, ttop, tw, ground - ttop);
        fillVertical(cr, ttop, ground, hex(0xfbf4ff), hex(0xcab8e0));
        setColor(cr, hex(0x6a4a90));
        cairo_set_line_width(cr, std::max(0.8, s * 0.012));
        cairo_stroke(cr);
        cairo_move_to(cr, tx - tw * 0.65, ttop);
        cairo_line_to(cr, tx, ttop - tw * 1.35);
        cairo_line_to(cr, tx + tw * 0.65, ttop);
        cairo_close_path(cr);
        fillVertical(cr, ttop - tw * 1.35, ttop, lighter(roof, 0.35), darker(roof, 0.2));
        setColor(cr, darker(roof, 0.45));
        cairo_stroke(cr);
        double fy = ttop - tw * 1.35;
        cairo_move_to(cr, tx, fy);
        cairo_line_to(cr, tx, fy - tw * 0.55);
        setColor(cr, hex(0x6a4a20));
        cairo_stroke(cr);
        // The tower's position is part of the phase, so flags on different towers do not wave in
        // step. The height changes by 8% of the tower's width.
        double wv = std::sin(flagWave + tx) * tw * 0.08;
        cairo_move_to(cr, tx, fy - tw * 0.55);
        cairo_curve_to(cr, tx + tw * 0.2, fy - tw * 0.6 + wv, tx + tw * 0.35, fy - tw * 0.45 - wv,
                       tx + tw * 0.5, fy - tw * 0.47 + wv);
        cairo_line_to(cr, tx, fy - tw * 0.3);
        cairo_close_path(cr);
        setColor(cr, hex(0xf5c84c));
        cairo_fill(cr);
        // arched window
        double wy = ttop + tw * 0.45, ww = tw * 0.34;
        cairo_move_to(cr, tx - ww / 2, wy + ww * 1.2);
        cairo_line_to(cr, tx - ww / 2, wy + ww * 0.5);
        cairo_arc(cr, tx, wy + ww * 0.5, ww / 2, M_PI, 2 * M_PI);
        cairo_line_to(cr, tx + ww / 2, wy + ww * 1.2);
        cairo_close_path(cr);
        // At 0 the windows are dark violet and at 1 bright yellow; the clip raises this value to
        // switch the lights on.
        setColor(cr, mix(hex(0x3a2a6a), hex(0xffd84a), lights));
        cairo_fill(cr);
    };
    // walls with battlements
    double wallTop = cy + h * 0.05;
    cairo_rectangle(cr, cx - h * 0.7, wallTop, h * 1.4, ground - wallTop);
    fillVertical(cr, wallTop, ground, hex(0xf4ecfa), hex(0xbcaad4));
    setColor(cr, hex(0x6a4a90));
    cairo_set_line_width(cr, std::max(0.8, s * 0.012));
    cairo_stroke(cr);
    for (int k = 0; k < 7; ++k) {
        // Seven blocks 0.2 h apart with a gap of 0.08 h between them, standing on top of the wall.
        cairo_rectangle(cr, cx - h * 0.7 + k * h * 0.2 + h * 0.02, wallTop - h * 0.1, h * 0.12, h * 0.1);
        setColor(cr, hex(0xe4d8f0));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x6a4a90));
        cairo_stroke(cr);
    }
    tower(cx - h * 0.58, h * 0.3, cy - h * 0.22, hex(0xe0508c));
    tower(cx + h * 0.58, h * 0.3, cy - h * 0.22, hex(0xe0508c));
    // The middle tower comes last and is taller and wider, so it stands in front of the side ones
    // and the wall.
    tower(cx, h * 0.4, cy - h * 0.42, hex(0x8a4fd0));
    // gate
    cairo_move_to(cr, cx - h * 0.16, ground);
    // The gate's straight sides are 0.2 h high and the half circle adds its radius of 0.16 h,
    // which is where the gradient begins.
    cairo_line_to(cr, cx - h * 0.16, ground - h * 0.2);
    cairo_arc(cr, cx, ground - h * 0.2, h * 0.16, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + h * 0.16, ground);
    cairo_close_path(cr);
    fillVertical(cr, ground - h * 0.36, ground, hex(0xc88a3a), hex(0x7a4a14));
    setColor(cr, hex(0x4a2a08));
    cairo_stroke(cr);
}

// The tomato; squash flattens it (impact) keeping its area.
void drawTomato(cairo_t* cr, double cx, double cy, double s, double squash = 0) {
    // At squash 1 the tomato is 1.35 times as wide and 0.7 times as high, and its centre moves
    // down by a fifth of h. At 0 it has its plain shape.
    double h = s / 2, sx = 1 + squash * 0.35, sy = 1 - squash * 0.3;
    // The outline is stroked inside the scaled context, so a squashed tomato has slightly uneven
    // lines as well.
    cairo_save(cr);
    cairo_translate(cr, cx, cy + h * 0.12 + squash * h * 0.2);
    cairo_scale(cr, sx, sy);
    // body: two lobes
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -h * 0.55);
    cairo_curve_to(cr, h * 0.55, -h * 0.78, h * 0.9, -h * 0.3, h * 0.82, h * 0.1);
    cairo_curve_to(cr, h * 0.74, h * 0.55, h * 0.35, h * 0.7, 0, h * 0.66);
    cairo_curve_to(cr, -h * 0.35, h * 0.7, -h * 0.74, h * 0.55, -h * 0.82, h * 0.1);
    cairo_curve_to(cr, -h * 0.9, -h * 0.3, -h * 0.55, -h * 0.78, 0, -h * 0.55);
    cairo_close_path(cr);
    fillRadial(cr, -h * 0.3, -h * 0.25, h * 1.15, hex(0xff7a5a), hex(0xb0120a));
    setColor(cr, hex(0x7a0a04, 0.7));
    cairo_set_line_width(cr, std::max(0.8, s * 0.015));
    cairo_stroke(cr);
    // creases and shine
    cairo_move_to(cr, -h * 0.3, -h * 0.5);
    cairo_curve_to(cr, -h * 0.45, -h * 0.1, -h * 0.4, h * 0.3, -h * 0.2, h * 0.6);
    cairo_move_to(cr, h * 0.3, -h * 0.5);
    cairo_curve_to(cr, h * 0.45, -h * 0.1, h * 0.4, h * 0.3, h * 0.2, h * 0.6);
    setColor(cr, hex(0x8a0a04, 0.25));
    cairo_stroke(cr);
    ellipse(cr, -h * 0.38, -h * 0.22, h * 0.2, h * 0.1, -0.6);
    setColor(cr, hex(0xffffff, 0.6));
    cairo_fill(cr);
    // calyx and stem
    cairo_new_path(cr);
    for (int k = 0; k < 5; ++k) {
        double a = -M_PI / 2 + k * 2 * M_PI / 5;
        cairo_save(cr);
        cairo_translate(cr, 0, -h * 0.58);
        cairo_scale(cr, 1, 0.55);
        // The sepals are flattened by the scale so that the star looks seen from the side. They
        // gather in one path and are filled after the loop.
        petalPath(cr, 0, 0, a + M_PI, h * 0.36, h * 0.09);
        cairo_restore(cr);
    }
    setColor(cr, hex(0x2a9a3a));
    cairo_fill(cr);
    cairo_move_to(cr, 0, -h * 0.6);
    cairo_curve_to(cr, 0, -h * 0.75, h * 0.05, -h * 0.82, h * 0.12, -h * 0.85);
    setColor(cr, hex(0x2a7a2a));
    cairo_set_line_width(cr, std::max(1.2, s * 0.04));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void eggPath(cairo_t* cr, double cx, double cy, double h) {
    // Two curves mirrored about cx, from the top to the bottom and back. The lower control points
    // lie further out than the upper ones, which makes the egg heavier at the bottom.
    cairo_move_to(cr, cx, cy - h * 0.85);
    cairo_curve_to(cr, cx + h * 0.62, cy - h * 0.85, cx + h * 0.7, cy + h * 0.85, cx, cy + h * 0.85);
    cairo_curve_to(cr, cx - h * 0.7, cy + h * 0.85, cx - h * 0.62, cy - h * 0.85, cx, cy - h * 0.85);
    cairo_close_path(cr);
}

void drawEgg(cairo_t* cr, double cx, double cy, double s) {
    double h = s / 2;
    eggPath(cr, cx, cy, h);
    fillRadial(cr, cx - h * 0.25, cy - h * 0.3, h * 1.3, hex(0xfffdf6), hex(0xd8c6a2));
    setColor(cr, hex(0x9a8460));
    cairo_set_line_width(cr, std::max(1.0, s * 0.02));
    cairo_stroke(cr);
    ellipse(cr, cx - h * 0.22, cy - h * 0.35, h * 0.14, h * 0.24, -0.4);
    setColor(cr, hex(0xffffff, 0.8));
    cairo_fill(cr);
}

// A fried egg on the target: white splash, yolk, its shine; grow 0..1.
void drawFriedEgg(cairo_t* cr, double cx, double cy, double r, double grow, unsigned seedValue) {
    // With a fixed seed the outline keeps its form while it grows.
    splashPath(cr, cx, cy, r * grow, 14, seedValue, 0.25);
    fillRadial(cr, cx, cy - r * 0.2, r * 1.2, hex(0xffffff), hex(0xf0e6d0));
    setColor(cr, hex(0xc8b890, 0.8));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The yolk grows faster than the white and is full size from a grow of about 0.77.
    double yr = r * 0.36 * std::min(1.0, grow * 1.3);
    circle(cr, cx + r * 0.05, cy - r * 0.05, yr);
    fillRadial(cr, cx - yr * 0.3, cy - yr * 0.4, yr * 1.4, hex(0xffe070), hex(0xf09010));
    setColor(cr, hex(0xc06a08, 0.8));
    cairo_stroke(cr);
    circle(cr, cx - yr * 0.3, cy - yr * 0.4, yr * 0.25);
    setColor(cr, hex(0xffffff, 0.75));
    cairo_fill(cr);
}

void drawGift(cairo_t* cr, const std::string& kind, double cx, double cy, double s) {
    // The drawings change line width and cap and do not put them back, so the state is guarded
    // here for callers that go on drawing.
    cairo_save(cr);
    if (kind == "rose")
        drawRose(cr, cx, cy, s);
    else if (kind == "ring")
        drawRing(cr, cx, cy, s);
    else if (kind == "castle")
        drawCastle(cr, cx, cy, s);
    else if (kind == "tomato")
        drawTomato(cr, cx, cy, s);
    else
        drawEgg(cr, cx, cy, s);
    cairo_restore(cr);
}

void styleGift(cairo_t* cr, const Item& it) {
    double s = std::min(it.w, it.h);
    if (it.has("button")) {
        circle(cr, it.w / 2, it.h / 2, s / 2 - 2);
        fillRadial(cr, it.w / 2, it.h / 2 - s * 0.1, s * 0.6, hex(0x7a2a3a), hex(0x3a0610));
        setColor(cr, kGold);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // On a button the gift has to fit inside the disc: 80% here and 90% below leave 72% of the
        // side.
        s *= 0.8;
    }
    drawGift(cr, it.opt("kind", "egg"), it.w / 2, it.h / 2, s * 0.9);
}

// The gift clips play once, 12 frames at 6 fps, over the target's head. Ring, rose and castle are
// presents: they pop in, come alive and sparkle; tomato and egg are thrown: they hit, burst and run.
void clipRing(cairo_t* cr, double t, double cx, double cy, double s) {
    // The scale goes from 0.3 to 1 in the first quarter, with the overshoot of easeOutBack. It
    // multiplies the halo, the ring and the height of the flash, so they grow together.
    double pop = 0.3 + 0.7 * easeOutBack(phase(t, 0, 0.25));
    // a warm halo that swells and pulses
    double halo = s * (0.36 + 0.06 * std::sin(t * 14)) * pop;
    circle(cr, cx, cy, halo);
    fillRadial(cr, cx, cy, halo, hex(0xfff0a0, 0.55), hex(0xfff0a0, 0));
    cairo_new_path(cr);
    // one and a half turns, slowing down
    double turn = 1 - std::pow(1 - phase(t, 0.05, 0.75), 2);
    // The angle runs to 3 pi, one and a half turns, so spin goes from 1 to -1. drawRing uses the
    // absolute value, so the ring ends facing front.
    double spin = std::cos(turn * 3 * M_PI);
    cairo_save(cr);
    cairo_translate(cr, cx, cy - s * 0.04 * std::sin(t * M_PI));
    cairo_scale(cr, pop, pop);
    drawRing(cr, 0, 0, s * 0.74, spin);
    cairo_restore(cr);
    // glints around it, and a flash on the stone as it faces front
    Rand rnd(21);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 + t * 2, d = s * (0.3 + 0.1 * rnd.next());
        // A sine gives the flicker, cut at 0 for the dark phases; the two phase factors fade the
        // group in after the pop and out before the end.
        double al = std::max(0.0, std::sin(t * 9 + i * 1.7)) * phase(t, 0.15, 0.3) * (1 - phase(t, 0.85, 1));
        glint(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.9, s * (0.035 + 0.03 * rnd.next()), al);
    }
    // The eighth power leaves a flash only near the facing position: a spin of 0.9 still gives
    // 0.43, but 0.5 gives 0.004.
    double flash = std::pow(std::fabs(spin), 8) * phase(t, 0.2, 0.3);
    glint(cr, cx + s * 0.06, cy - s * 0.27 * pop, s * 0.13 * flash, flash);
    // hearts rising at the end
    for (int i = 0; i < 3; ++i) {
        // The hearts start at 0.45, 0.57 and 0.69 and reach their height together at the end,
        // fading to a fifth of their strength.
        double ht = phase(t, 0.45 + i * 0.12, 1);
        if (ht <= 0) continue;
        heartShape(cr, cx + (i - 1) * s * 0.22, cy + s * 0.3 - ht * s * 0.45, s * 0.1,
                   hex(0xff4a7a, 1 - ht * 0.8));
    }
}

void clipRose(cairo_t* cr, double t, double cx, double cy, double s) {
    // The flower grows quickly while the petals open more slowly, so it is full size before it is
    // in full bloom.
    double grow = 0.3 + 0.7 * easeOutBack(phase(t, 0, 0.3)), bloom = phase(t, 0.1, 0.55);
    cairo_save(cr);
    cairo_translate(cr, cx, cy + s * 0.05);
    // A slow sway whose width shrinks with the time left, so the rose stands still in the last
    // frame.
    cairo_rotate(cr, std::sin(t * 7) * 0.08 * (1 - t));
    cairo_scale(cr, grow, grow);
    drawRose(cr, 0, 0, s * 0.86, bloom);
    cairo_restore(cr);
    // petals drifting down, turning as they fall
    Rand rnd(8);
    for (int i = 0; i < 6; ++i) {
        double pt = phase(t, 0.4 + i * 0.07, 1);
        // x0 is drawn before the skip, so each petal uses up its random number even while it is
        // not yet visible. Otherwise the petals would change places as more of them start.
        double x0 = cx + (rnd.next() - 0.5) * s * 0.5, fall = pt * s * 0.45;
        if (pt <= 0) continue;
        // Petals swing sideways on a sine while falling, each with its own phase through i.
        double px = x0 + std::sin(pt * 5 + i) * s * 0.08, py = cy - s * 0.1 + fall;
        petalPath(cr, px, py, pt * 6 + i, s * 0.07, s * 0.035);
        setColor(cr, hex(0xe02434, 1 - pt * 0.7));
        cairo_fill(cr);
    }
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3 + 0.5, d = s * (0.3 + 0.05 * std::sin(t * 6 + i));
        double al = std::max(0.0, std::sin(t * 8 + i * 2.1)) * phase(t, 0.3, 0.45) * (1 - phase(t, 0.85, 1));
        glint(cr, cx + std::cos(a) * d, cy - s * 0.08 + std::sin(a) * d * 0.8, s * 0.045, al);
    }
    for (int i = 0; i < 2; ++i) {
        double ht = phase(t, 0.55 + i * 0.15, 1);
        if (ht > 0)
            heartShape(cr, cx + (i ? 1 : -1) * s * 0.3, cy - s * 0.05 - ht * s * 0.3, s * 0.09,
                       hex(0xff5a7a, 1 - ht * 0.8));
    }
}

void firework(cairo_t* cr, double x, double y, double r, double t, Rgba c) {
    // Outside its time slot a burst paints nothing, so the caller can call it in each frame with a
    // clamped phase.
    if (t <= 0 || t >= 1) return;
    // The square root throws the sparks out fast and lets them slow down; the t * t term further
    // on lets them sink, as if falling.
    double spread = std::sqrt(t);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6, d = r * spread;
        double x1 = x + std::cos(a) * d, y1 = y + std::sin(a) * d + t * t * r * 0.3;
        // Each spark's trail runs from 55% of its distance to its head, so it gets longer as the
        // burst spreads.
        cairo_move_to(cr, x + std::cos(a) * d * 0.55, y + std::sin(a) * d * 0.55);
        cairo_line_to(cr, x1, y1);
        setColor(cr, Rgba{c.r, c.g, c.b, 1 - t});
        cairo_set_line_width(cr, std::max(1.2, r * 0.07));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        circle(cr, x1, y1, r * 0.06);
        setColor(cr, hex(0xffffff, 1 - t));
        cairo_fill(cr);
    }
}

void clipCastle(cairo_t* cr, double t, double cx, double cy, double s) {
    // A cubic ease-out: the castle shoots up and slows down, standing still from 40% of the clip.
    double rise = 1 - std::pow(1 - phase(t, 0, 0.4), 3);
    double ground = cy + s * 0.32;
    // the castle rises out of a cloud
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, s * 2, ground);
    // Everything below the ground line is cut off, so the castle, which starts 0.55 s lower, seems
    // to come up from behind the cloud.
    cairo_clip(cr);
    // The flags wave through the whole clip, while the windows light up between 35% and 50%, after
    // the walls have nearly stopped.
    drawCastle(cr, cx, cy + (1 - rise) * s * 0.55 + s * 0.02, s * 0.6, t * 12, phase(t, 0.35, 0.5));
    cairo_restore(cr);
    Rand rnd(4);
    for (int i = 0; i < 7; ++i) {
        // Seven puffs along the ground hide the cut edge; they shrink from 110% to 80% of their
        // size as the castle comes to rest.
        double px = cx + (i - 3) * s * 0.09, pr = s * (0.07 + 0.03 * rnd.next()) * (1.1 - 0.3 * rise);
        circle(cr, px, ground + s * 0.01 * (i % 2), pr);
        fillRadial(cr, px, ground - pr * 0.4, pr * 1.2, hex(0xffffff, 0.95), hex(0xd8ccf0, 0.9));
        cairo_new_path(cr);
    }
    // The three bursts overlap in time and differ in place, size and colour; the last one ends
    // with the clip.
    firework(cr, cx - s * 0.26, cy - s * 0.26, s * 0.2, phase(t, 0.38, 0.75), hex(0xffd84a));
    firework(cr, cx + s * 0.27, cy - s * 0.2, s * 0.17, phase(t, 0.5, 0.9), hex(0xff6aa8));
    firework(cr, cx + s * 0.02, cy - s * 0.36, s * 0.15, phase(t, 0.62, 1.0), hex(0x8ad8ff));
    for (int i = 0; i < 5; ++i) {
        double al = std::max(0.0, std::sin(t * 10 + i * 1.3)) * phase(t, 0.35, 0.5);
        glint(cr, cx + (i - 2) * s * 0.16, cy - s * 0.05 + (i % 2) * s * 0.12, s * 0.04, al);
    }
}

// Tomato and egg: in flight (growing towards the target), the hit, then the mess running down.
void clipTomato(cairo_t* cr, double t, double cx, double cy, double s) {
    // With 12 frames t moves in steps of 1/11, so frames 0 and 1 show the flight and frame 2 is
    // the hit.
    const double hit = 2 / 11.0;
    if (t < hit) {
        double k = t / hit;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.6 + k * 0.6);
        // It grows from 0.3 to 0.55 of the size and turns upright on the way, reaching the size at
        // which it is then squashed.
        drawTomato(cr, 0, 0, s * (0.3 + 0.25 * k), 0);
        cairo_restore(cr);
        return;
    }
    double k = phase(t, hit, 1), fade = 1 - phase(t, 0.75, 1) * 0.6;
    // The margin of 0.02 is less than one step of 1/11, so the flattened tomato shows in the frame
    // of the hit alone.
    if (t < hit + 0.02) {
        drawTomato(cr, cx, cy, s * 0.55, 1);
        return;
    }
    // The parts overlap a good deal; collecting them in a group lets the whole mess fade as one
    // picture, where fading each part would let the lower ones show through.
    cairo_push_group(cr);
    double burst = 1 - std::pow(1 - phase(k, 0, 0.25), 2);
    // juice flying out, falling
    Rand rnd(17);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6 + rnd.next() * 0.4, v = s * (0.25 + 0.22 * rnd.next());
        // Drops fly out with the burst and then fall by the square of k, up to 0.35 s. Fresh
        // generators with fixed seeds keep each drop on one path through the frames.
        double x = cx + std::cos(a) * v * burst, y = cy + std::sin(a) * v * burst * 0.8 + k * k * s * 0.35;
        double r = s * (0.018 + 0.02 * rnd.next()) * (1 - k * 0.4);
        circle(cr, x, y, r);
        setColor(cr, hex(0xe0241a));
        cairo_fill(cr);
    }
    // the splash: a spiky crown that settles into a splat
    double spikes = 0.7 * (1 - phase(k, 0.15, 0.5));
    splashPath(cr, cx, cy, s * 0.24 * (0.5 + 0.5 * burst), 16, 9, spikes);
    fillRadial(cr, cx - s * 0.05, cy - s * 0.06, s * 0.3, hex(0xff4a30), hex(0xb0100a));
    cairo_new_path(cr);
    // pulp and seeds
    splashPath(cr, cx + s * 0.02, cy + s * 0.01, s * 0.13 * burst, 10, 5, 0.2);
    setColor(cr, hex(0xff7a4a, 0.85));
    cairo_fill(cr);
    Rand seeds(6);
    for (int i = 0; i < 9; ++i) {
        // A seed's distance is scaled by the burst, so the seeds spread together with the pulp.
        double a = seeds.next() * 2 * M_PI, d = seeds.next() * s * 0.15 * burst;
        ellipse(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.8, s * 0.014, s * 0.008, a);
        setColor(cr, hex(0xffe08a));
        cairo_fill(cr);
    }
    // drips running down
    const double dx[4] = {-0.14, -0.04, 0.08, 0.16}, dl[4] = {0.22, 0.32, 0.18, 0.26};
    for (int i = 0; i < 4; ++i) {
        // The drips start one after another, at 0.25, 0.31, 0.37 and 0.43 of k, and end at
        // different lengths.
        double len = s * dl[i] * phase(k, 0.25 + i * 0.06, 1);
        // A drip shorter than a pixel is skipped, as its rounded end would stick out above its
        // start.
        if (len < 1) continue;
        dripPath(cr, cx + s * dx[i], cy + s * 0.1, s * 0.05, len);
        setColor(cr, hex(0xc8180e));
        cairo_fill(cr);
    }
    // bits of skin
    for (int i = 0; i < 3; ++i) {
        double a = -2.4 + i * 1.6, d = s * 0.3 * burst;
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.7 + k * k * s * 0.2);
        // The scraps of skin turn by up to 4 radians while they fall; the path keeps that turn
        // after the restore, and the fill follows.
        cairo_rotate(cr, a + k * 4);
        cairo_rectangle(cr, -s * 0.03, -s * 0.015, s * 0.06, s * 0.03);
        cairo_restore(cr);
        setColor(cr, hex(0xd8281a));
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    // Full strength until three quarters of the clip, then down to 40% in the last frame.
    cairo_paint_with_alpha(cr, fade);
}

void clipEgg(cairo_t* cr, double t, double cx, double cy, double s) {
    const double hit = 2 / 11.0;
    if (t < hit) {
        double k = t / hit;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, 0.8 - k * 0.8);
        drawEgg(cr, 0, 0, s * (0.28 + 0.2 * k));
        cairo_restore(cr);
        return;
    }
    double k = phase(t, hit, 1), fade = 1 - phase(t, 0.75, 1) * 0.6;
    cairo_push_group(cr);
    // Covers the frame of the hit alone in a 12-frame clip: k is 0 there and 0.11 in the next.
    if (k < 0.1) { // the crack
        drawEgg(cr, cx, cy, s * 0.48);
        cairo_move_to(cr, cx - s * 0.12, cy - s * 0.02);
        // Corners of the crack as fractions of s from the egg's centre, going from left to right
        // and alternating between low and high.
        const double zz[6][2] = {{-0.07, 0.03}, {-0.03, -0.02}, {0.01, 0.03},
                                 {0.05, -0.03}, {0.09, 0.02},   {0.12, -0.01}};
        for (const auto& z : zz)
            cairo_line_to(cr, cx + s * z[0], cy + s * z[1]);
        setColor(cr, hex(0x5a4a30));
        cairo_set_line_width(cr, std::max(1.2, s * 0.015));
        cairo_stroke(cr);
    } else {
        double burst = 1 - std::pow(1 - phase(k, 0.1, 0.35), 2);
        // white running down, under the splash
        const double dx[3] = {-0.12, 0.02, 0.13}, dl[3] = {0.2, 0.3, 0.16};
        for (int i = 0; i < 3; ++i) {
            // The first part grows with the burst, so the runs already reach out from under the
            // white before they start to lengthen at different times.
            double len = s * (0.1 * burst + dl[i] * phase(k, 0.3 + i * 0.08, 1));
            dripPath(cr, cx + s * dx[i], cy + s * 0.06, s * 0.05, len);
            setColor(cr, hex(0xfaf4e4));
            cairo_fill_preserve(cr);
            setColor(cr, hex(0xc8b890, 0.7));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        // Drawn over the runs, so their upper ends disappear under it. It starts at 40% of its
        // size in order not to begin from nothing.
        drawFriedEgg(cr, cx, cy + s * 0.02, s * 0.26, 0.4 + 0.6 * burst, 12);
        // shards of shell thrown out, falling and turning
        Rand shards(31);
        for (int i = 0; i < 6; ++i) {
            // Six shards fan out round the upward direction, 0.55 radians apart, with a little
            // random spread.
            double a = -M_PI / 2 + (i - 2.5) * 0.55 + shards.next() * 0.2,
                   v = s * (0.26 + 0.12 * shards.next());
            double sk = phase(k, 0.05, 1);
            cairo_save(cr);
            // The distance starts at half and grows to full while the squared term pulls the shard
            // down by up to 0.55 s, so it rises first and then falls.
            cairo_translate(cr, cx + std::cos(a) * v * (0.5 + 0.5 * sk) * 1.2,
                            cy + std::sin(a) * v * (0.5 + 0.5 * sk) * 0.7 + sk * sk * s * 0.55);
            // Neighbouring shards turn in opposite directions, by up to 3 radians.
            cairo_rotate(cr, a + sk * (i % 2 ? 3 : -3));
            double z = s * (0.035 + 0.02 * shards.next());
            cairo_new_path(cr);
            cairo_move_to(cr, -z, -z * 0.5);
            cairo_line_to(cr, z * 0.2, -z * 0.8);
            cairo_line_to(cr, z, z * 0.1);
            cairo_line_to(cr, -z * 0.3, z * 0.7);
            cairo_close_path(cr);
            cairo_restore(cr);
            setColor(cr, i % 2 ? hex(0xfaf2e0) : hex(0xe4d4b4));
            cairo_fill_preserve(cr);
            setColor(cr, hex(0x8a7450));
            cairo_set_line_width(cr, 1.1);
            cairo_stroke(cr);
        }
        Rand rnd(23);
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4 + rnd.next() * 0.5, v = s * (0.22 + 0.15 * rnd.next());
            double x = cx + std::cos(a) * v * burst, y = cy + std::sin(a) * v * burst * 0.8 + k * k * s * 0.3;
            circle(cr, x, y, s * 0.018 * (1 - k * 0.5));
            // Drops 0, 3 and 6 take the yolk's colour and the rest that of the white.
            setColor(cr, i % 3 ? hex(0xfff6e0) : hex(0xffc21a));
            cairo_fill(cr);
        }
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, fade);
}

void styleGiftClip(cairo_t* cr, const Item& it) {
    std::string kind = it.opt("kind", "egg");
    // Runs from 0 on the first frame to 1 on the last; a single frame gives 0, since max avoids
    // dividing by zero. At 0 the clips are at the very start of their movement.
    double t = static_cast<double>(it.frame) / std::max(1, it.frames - 1);
    double cx = it.w / 2, cy = it.h / 2, s = std::min(it.w, it.h);
    if (kind == "ring")
        clipRing(cr, t, cx, cy, s);
    else if (kind == "rose")
        clipRose(cr, t, cx, cy, s);
    else if (kind == "castle")
        clipCastle(cr, t, cx, cy, s);
    else if (kind == "tomato")
        clipTomato(cr, t, cx, cy, s);
    else
        clipEgg(cr, t, cx, cy, s);
}

// ---------------------------------------------------------------- composite pictures

// Game-mode card of the lobby carousel. The title keeps clear of the frame; a closed mode has a
// "SOON" band across its top-right corner, inside the gold rim.
void styleMode(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    Rgba c = colorOpt(it, hex(0xc82a38));
    rimBox(cr, 6, 6, w - 12, h - 16, 28, lighter(c, 0.15), darker(c, 0.55), kGold, 5);
    cairo_save(cr);
    roundedRect(cr, 12, 12, w - 24, h - 28, 22);
    // Keeps the ornament and the light off the gold rim; both are larger than the space inside it.
    cairo_clip(cr);
    paisley(cr, w / 2, h * 0.38, w * 0.32, hex(0xffffff, 0.1));
    cairo_rectangle(cr, 0, 0, w, h);
    fillRadial(cr, w / 2, h * 0.38, w * 0.5, hex(0xffffff, 0.25), hex(0xffffff, 0));
    cairo_new_path(cr);
    cairo_restore(cr);
    glyph(cr, it.opt("icon", "cards"), w / 2, h * 0.38, w * 0.5, kGold);
    cairo_rectangle(cr, 12, h * 0.7, w - 24, h * 0.17);
    setColor(cr, hex(0, 0.35));
    cairo_fill(cr);
    drawText(cr, it.label, 36, h * 0.7, w - 72, h * 0.17, goldStyle(h * 0.09));
    std::string sub = it.opt("sub");
    if (!sub.empty()) {
        // Underscores become spaces, since the options in a manifest line cannot contain any.
        for (auto& ch : sub)
            if (ch == '_') ch = ' ';
        drawText(cr, sub, 26, h * 0.87, w - 52, h * 0.08, wordStyle(h * 0.045, kCream));
    }
    if (it.has("soon")) {
        cairo_save(cr);
        roundedRect(cr, 11, 11, w - 22, h - 26, 23); // the rim's inner edge
        cairo_clip(cr);
        cairo_translate(cr, w - 11, 11);
        // With the origin in the top right corner and an eighth of a turn, x runs down to the
        // right along the band and y down to the left into the card. A band at y = d then cuts the
        // corner off at equal distances on both sides, about 82 pixels for 58.
        cairo_rotate(cr, M_PI / 4);
        const double d = 58, bw = 34, len = 150; // distance from the corner, band width, half length
        // The band is far longer than the visible part; the clip to the rim's inner edge gives it
        // its slanted ends.
        cairo_rectangle(cr, -len, d - bw / 2 + 3, 2 * len, bw);
        setColor(cr, hex(0, 0.35));
        cairo_fill(cr);
        cairo_rectangle(cr, -len, d - bw / 2, 2 * len, bw);
        fillVertical(cr, d - bw / 2, d + bw / 2, hex(0xe04050), hex(0x8a0c1a));
        cairo_new_path(cr);
        for (double e : {d - bw / 2 + 1.5, d + bw / 2 - 1.5}) {
            cairo_move_to(cr, -len, e);
            cairo_line_to(cr, len, e);
        }
        setColor(cr, kGold);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        drawText(cr, "SOON", -60, d - bw / 2 + 2, 120, bw - 4, wordStyle(20));
        cairo_restore(cr);
    }
}

// Stake-room medallion button.
void styleRoom(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, cx = w / 2, r = std::min(w, h) * 0.34;
    Rgba c = colorOpt(it, hex(0x2fae5a));
    rimBox(cr, 6, 6, w - 12, h - 14, 24, hex(0x5a1422, 0.95), hex(0x24040a, 0.95), kGold, 4);
    double cy = h * 0.4;
    // Twenty-four shallow teeth form the medallion's gold edge; the coloured disc on top leaves a
    // ring of it visible.
    star(cr, cx, cy, r * 1.08, r * 0.98, 24);
    fillRadial(cr, cx, cy, r * 1.1, hex(0xfff2a8), hex(0xb87a18));
    cairo_new_path(cr);
    circle(cr, cx, cy, r * 0.9);
    fillRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 1.3, lighter(c, 0.35), darker(c, 0.35));
    cairo_new_path(cr);
    glyph(cr, it.opt("icon", "chip"), cx, cy, r * 1.05, kGold);
    drawText(cr, it.label, 12, h * 0.74, w - 24, h * 0.14, goldStyle(h * 0.1));
    std::string sub = it.opt("sub");
    if (!sub.empty()) {
        for (auto& ch : sub)
            if (ch == '_') ch = ' ';
        drawText(cr, sub, 12, h * 0.86, w - 24, h * 0.09, wordStyle(h * 0.055, kCream));
    }
}

// A generic illustrated card: a box with an icon or picture and a caption.
void styleIllus(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    Rgba c = colorOpt(it, hex(0x6a1424));
    if (!it.has("bare"))
        rimBox(cr, 3, 3, w - 6, h - 8, std::min(20.0, h * 0.2), lighter(c, 0.1), darker(c, 0.4), kGold, 3);
    std::string icon = it.opt("icon", "star");
    std::string gift = it.opt("gift");
    // A picture more than 1.6 times as wide as high puts the drawing at the left and the text
    // beside it; otherwise the text goes below.
    bool side = w > h * 1.6;
    // In a 320 by 100 card the picture is 62 high, centred at (55, 50), and the text starts at
    // 105. Without a label an upright card gives its picture 70% of the shorter side, centred.
    double is = side ? h * 0.62 : std::min(w, h) * (it.label.empty() ? 0.7 : 0.5);
    double ix = side ? h * 0.55 : w / 2, iy = side ? h / 2 : (it.label.empty() ? h / 2 : h * 0.4);
    if (it.has("icontop")) {
        is = h * 0.36;
        iy = 8 + is / 2;
    }
    // `gift` takes precedence over `icon`, and "none" leaves the space empty.
    if (!gift.empty())
        drawGift(cr, gift, ix, iy, is);
    else if (icon == "avatar")
        drawPerson(cr, ix, iy, is, kLooks[static_cast<int>(it.num("n", 1)) - 1]);
    else if (icon != "none")
        glyph(cr, icon, ix, iy, is, kGold);
    if (!it.label.empty()) {
        TextStyle t = it.has("goldtext") ? goldStyle(it.num("size", h * 0.2))
                                         : wordStyle(it.num("size", std::min(h * 0.18, 36.0)), kCream);
        if (side) {
            t.align = -1;
            drawText(cr, it.label, h * 1.05, 6, w - h * 1.05 - 12, h - 14, t);
        } else {
            drawText(cr, it.label, 10, h * 0.66, w - 20, h * 0.3, t);
        }
    }
}

// A seat of the new-player guide's table: a head in a ring and a name box.
void styleSeat(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    bool lit = it.has("lit");
    int n = static_cast<int>(it.num("n", 2));
    // The head takes up to 62% of the height. A seat of 180 by 230 has d 142.6, and its name box
    // runs from 150.6 to 224.
    double d = std::min(w, h * 0.62);
    if (lit) {
        circle(cr, w / 2, d / 2 + 4, d / 2 + 2);
        setColor(cr, hex(0xffe27a, 0.6));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    }
    // The remainder wraps numbers above 6 round to the first heads again.
    drawPerson(cr, w / 2, d / 2 + 4, d - 12, kLooks[(n - 1) % 6]);
    circle(cr, w / 2, d / 2 + 4, d / 2 - 6);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    rimBox(cr, 4, d + 8, w - 8, h - d - 14, 12, hex(0x2a0a14, 0.9), hex(0x14020a, 0.9), hex(0xf5c84c, 0.8),
           2);
    std::string name = it.label.empty() ? "Player" : it.label;
    // A bar in the label separates the name from the line under it, usually an amount; without one
    // the second line stays empty and is not drawn.
    auto nl = name.find('|');
    std::string line1 = nl == std::string::npos ? name : name.substr(0, nl);
    std::string line2 = nl == std::string::npos ? "" : name.substr(nl + 1);
    double bh = h - d - 14;
    drawText(cr, line1, 8, d + 8, w - 16, bh / 2, wordStyle(bh * 0.35));
    if (!line2.empty())
        drawText(cr, line2, 8, d + 8 + bh / 2, w - 16, bh / 2, wordStyle(bh * 0.32, hex(0xffde5a)));
}

// The chart of hand ranks: two columns of three, best first down the left and then the right, each
// rank its name over an example hand large enough to read the cards.
void styleChart(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    rimBox(cr, 3, 3, w - 6, h - 8, 18, hex(0x14602e, 0.95), hex(0x0a3a1c, 0.95), kGold, 3);
    const char* names[] = {"Trail", "Pure Sequence", "Sequence", "Color", "Pair", "High Card"};
    // Each row holds three cards as suit and value pairs: the first is the ace of spades, hearts
    // and clubs.
    const int hands[6][6] = {{1, 1, 2, 1, 3, 1},  {2, 12, 2, 13, 2, 1}, {1, 4, 2, 5, 3, 6},
                             {4, 2, 4, 7, 4, 11}, {1, 9, 3, 9, 2, 4},   {1, 13, 2, 10, 3, 5}};
    // At 900 by 600 a column is 432 wide and a row about 190 high; the name takes 49 of it and the
    // cards are 133 by 96.
    const double pad = 12, colW = (w - 3 * pad) / 2, rowH = (h - 2 * pad - 5) / 3;
    const double nameH = rowH * 0.26, ch = rowH - nameH - 8, cw = ch * 0.72, gap = 6;
    // the two columns parted by a fine gold line
    cairo_move_to(cr, w / 2, pad + 6);
    cairo_line_to(cr, w / 2, h - pad - 10);
    setColor(cr, hex(0xf5c84c, 0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // one size for every name: the longest ("Pure Sequence") fits its column at it
    TextStyle t = goldStyle(nameH * 0.7);
    for (int r = 0; r < 6; ++r) {
        // Dividing by 3 gives the column and the remainder the row, so the ranks fill the left
        // column before the right.
        const int col = r / 3, row = r % 3;
        const double x = pad + col * (colW + pad), y = pad + row * rowH;
        drawText(cr, std::to_string(r + 1) + ". " + names[r], x, y, colW, nameH, t);
        // Centres the three cards and their gaps in the column, 66.5 from its edge in that
        // example.
        const double x0 = x + (colW - (3 * cw + 2 * gap)) / 2;
        for (int k = 0; k < 3; ++k)
            drawCardFace(cr, x0 + k * (cw + gap), y + nameH + 3, cw, ch, hands[r][k * 2],
                         hands[r][k * 2 + 1]);
    }
}

// The four other seats of the guide's mock table, laid out for a 1440-wide picture: each seat (230
// high) ends inside the picture, the side seats' coin lines too.
void styleSeats(cairo_t* cr, const Item& it) {
    const double places[4][2] = {{40, 170}, {260, 0}, {1000, 0}, {1220, 170}};
    const char* names[4] = {"Arjun|52,300", "Priya|18,750", "Vikram|96,000", "Meera|7,450"};
    for (int i = 0; i < 4; ++i) {
        Item seat = it;
        seat.w = 180;
        seat.h = 230;
        seat.label = names[i];
        // Replaces the copied options, so those meant for the whole table do not reach the single
        // seat; `lit` is passed on explicitly. The heads are numbers 2 to 5.
        seat.opts = {"n=" + std::to_string(i + 2)};
        if (it.has("lit")) seat.opts.push_back("lit");
        cairo_save(cr);
        // Only the horizontal places are scaled to the picture's width; heights and the seat's own
        // size stay in pixels.
        cairo_translate(cr, places[i][0] * it.w / 1440.0, places[i][1]);
        styleSeat(cr, seat);
        if (it.has("cards")) {
            Item hand = it;
            hand.w = 176; // 150 for the cards, and room for the fan's lean
            hand.h = 90;
            hand.label = "back;back;back";
            hand.opts = {"fan"};
            // Each hand lies on the side facing the table's middle. The shift is relative to the
            // seat, and both values make the 176-wide hand overlap the 180-wide seat by 23 pixels.
            cairo_translate(cr, i < 2 ? 157 : -153, 60);
            styleHand(cr, hand);
        }
        cairo_restore(cr);
    }
}

// The guide's raise chooser: a panel titled with its label holding a row of four chips with their
// amounts (`amounts=a_b_c_d`), the one at `pick=` (1-4) lifted and ringed as the choice.
void styleRaiseChooser(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, bar = std::min(54.0, h * 0.26);
    Item panel = it;
    panel.label.clear();
    // The bar's height is passed to the panel as text, so title and chips here are laid out
    // against the same bar; `nowell` leaves out the inner frame.
    panel.opts = {"bar=" + std::to_string(bar), "nowell"};
    stylePanel(cr, panel);
    if (!it.label.empty()) drawText(cr, it.label, 40, 8, w - 80, bar, goldStyle(bar * 0.55));
    std::vector<std::string> amounts;
    std::stringstream ss(it.opt("amounts", "100_200_400_800"));
    for (std::string a; std::getline(ss, a, '_');)
        amounts.push_back(a);
    const char* colours[4] = {"blue", "green", "red", "purple"};
    // Turned into an index from 0; a number outside 1 to 4 lifts no chip.
    const int pick = static_cast<int>(it.num("pick", 2)) - 1;
    // No more than four amounts are used, which also keeps the colour index in range.
    const int n = static_cast<int>(std::min<size_t>(4, amounts.size()));
    const double top = 8 + bar + 6, room = h - top - 16, slot = (w - 40) / 4;
    // At 600 by 220 the bar is 54, the room 136 and a slot 140, so a chip is 116 across and the
    // centres lie at 90, 230, 370 and 510.
    const double d = std::min(slot - 24, room - 14);
    for (int i = 0; i < n; ++i) {
        const double cx = 20 + slot * (i + 0.5), lift = i == pick ? 6 : 0;
        const double cy = top + room / 2 - lift;
        if (i == pick) {
            // The glow and ring go under the chip and reach 9 pixels past it; the lift of 6
            // applies to them as well.
            circle(cr, cx, cy, d / 2 + 9);
            fillRadial(cr, cx, cy, d / 2 + 12, hex(0xfff2a8, 0.8), hex(0xffd24a, 0));
            cairo_new_path(cr);
            circle(cr, cx, cy, d / 2 + 5);
            setColor(cr, hex(0xffe27a));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        Item chip;
        // styleChip keeps 8 pixels of its picture free, so adding them here gives a disc of about
        // d.
        chip.w = chip.h = d + 8;
        chip.opts = {colours[i]};
        cairo_save(cr);
        cairo_translate(cr, cx - chip.w / 2, cy - chip.h / 2);
        styleChip(cr, chip);
        cairo_restore(cr);
        // The amount is written on top of the chip here, in the middle that styleChip leaves free.
        drawText(cr, amounts[size_t(i)], cx - d * 0.34, cy - d * 0.2, d * 0.68, d * 0.34,
                 wordStyle(d * 0.24));
    }
}

// A reward card: a heap of gold coins on a burst of light in a rimmed frame, the label on a ribbon
// across its top (`ribbon=` its colour).
void styleReward(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, ribbonH = std::min(h * 0.24, 72.0);
    // The frame starts at 45% of the ribbon's height, so the ribbon lies across its top edge. For
    // a height of 200 the ribbon is 48 and the frame begins at 21.6.
    const double top = ribbonH * 0.45, r0 = std::min(22.0, h * 0.1);
    rimBox(cr, 3, top, w - 6, h - top - 6, r0, hex(0x7a1a2a), hex(0x2e040c), kGold, 3.5);
    const double cx = w / 2, cy = top + (h - top) * 0.56, r = std::max(w, h) * 0.6;
    cairo_save(cr);
    roundedRect(cr, 7, top + 4, w - 14, h - top - 14, r0 - 4);
    cairo_clip(cr);
    for (int i = 0; i < 18; ++i) {
        // Eighteen rays 20 degrees apart and 10 wide, collected in one path so that a single
        // gradient lights them all.
        double a = i * M_PI / 9 - M_PI / 2;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a - M_PI / 36, a + M_PI / 36);
        cairo_close_path(cr);
    }
    fillRadial(cr, cx, cy, r * 0.8, hex(0xfff2a8, 0.55), hex(0xffd24a, 0));
    cairo_new_path(cr);
    circle(cr, cx, cy, r * 0.5);
    fillRadial(cr, cx, cy, r * 0.5, hex(0xfff6c8, 0.7), hex(0xffe27a, 0));
    cairo_new_path(cr);
    cairo_restore(cr);
    // the heap: stacks at the back, a short one in front, coins standing on top
    const double s = std::min(w * 0.2, (h - top) * 0.3);
    // Piles coins upwards from base, each 0.16 s higher and covering the one below. The flattening
    // is dropped before painting, so the outlines keep an even width.
    auto stack = [&](double x, double base, int count) {
        for (int k = 0; k < count; ++k) {
            double y = base - k * s * 0.16;
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1, 0.42);
            circle(cr, 0, 0, s * 0.5);
            cairo_restore(cr);
            fillVertical(cr, y - s * 0.22, y + s * 0.22, hex(0xffe48a), hex(0xb8741a));
            setColor(cr, hex(0x8a5410));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    };
    const double base = h - 6 - s * 0.5;
    // Back stacks first, then the front ones that overlap them, then the upright coins.
    stack(cx - s * 1.15, base - s * 0.12, 4);
    stack(cx + s * 1.15, base - s * 0.12, 5);
    stack(cx - s * 0.45, base, 6);
    stack(cx + s * 0.5, base + s * 0.04, 3);
    glyph(cr, "coin", cx + s * 0.1, base - s * 1.5, s * 1.3, kGold);
    glyph(cr, "coin", cx - s * 1.08, base - s * 0.98, s * 0.8, kGold);
    glyph(cr, "coin", cx + s * 1.2, base - s * 1.1, s * 0.8, kGold);
    // Places of the sparkles as fractions of the width and of the frame's height.
    const double sx[5] = {0.16, 0.84, 0.3, 0.7, 0.9}, sy[5] = {0.4, 0.34, 0.22, 0.2, 0.62};
    for (int i = 0; i < 5; ++i) {
        star(cr, w * sx[i], top + (h - top) * sy[i], s * 0.16, s * 0.04, 4, 0);
        setColor(cr, hex(0xffffff, 0.9));
        cairo_fill(cr);
    }
    if (!it.label.empty()) {
        Item ribbon = it;
        ribbon.w = w * 0.9;
        ribbon.h = ribbonH;
        // The copied options are replaced by one colour word, which styleRibbon picks up; the text
        // size is then its default.
        ribbon.opts = {it.opt("ribbon", "red")};
        cairo_save(cr);
        cairo_translate(cr, (w - ribbon.w) / 2, 0);
        styleRibbon(cr, ribbon);
        cairo_restore(cr);
    }
}

// The guide's duel: two players (`left=`/`right=` names, `ln=`/`rn=` built-in heads), each with a
// face-down hand, and the label between them on a burst.
void styleDuel(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    Rgba c = colorOpt(it, hex(0xc82a38));
    rimBox(cr, 3, 3, w - 6, h - 8, std::min(20.0, h * 0.1), lighter(c, 0.1), darker(c, 0.45), kGold, 3);
    // At 600 by 300 the heads are 120 across with centres at 76, and the names are 33 high.
    const double d = std::min(h * 0.4, w * 0.2), headY = 16 + d / 2, nameH = h * 0.11;
    auto name = [&](const char* key, const char* fallback) {
        std::string n = it.opt(key, fallback);
        for (auto& ch : n)
            if (ch == '_') ch = ' ';
        return n;
    };
    for (int side = 0; side < 2; ++side) {
        const double cx = side ? w * 0.82 : w * 0.18;
        const int look = static_cast<int>(it.num(side ? "rn" : "ln", side ? 4 : 1));
        // Adding 6 before the remainder keeps the index from going negative for 0, which then
        // means the last head.
        drawPerson(cr, cx, headY, d - 8, kLooks[(look - 1 + 6) % 6]);
        circle(cr, cx, headY, d / 2 - 4);
        setColor(cr, kGold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        drawText(cr, name(side ? "right" : "left", side ? "Rival" : "You"), cx - w * 0.18, headY + d / 2 + 2,
                 w * 0.36, nameH, wordStyle(nameH * 0.78));
        Item hand;
        hand.w = w * 0.28;
        // The hand gets the height left under the name less a margin of 12: 111 pixels in that
        // example.
        hand.h = h - (headY + d / 2 + nameH + 8) - 12;
        hand.label = "back;back;back";
        hand.opts = {"fan"};
        cairo_save(cr);
        cairo_translate(cr, cx - hand.w / 2, headY + d / 2 + nameH + 8);
        styleHand(cr, hand);
        cairo_restore(cr);
    }
    // the burst and the word between the players
    const double bx = w / 2, by = h * 0.48, br = std::min(w * 0.14, h * 0.4);
    // Twelve points with the first one to the right; the burst is painted after the players, so it
    // lies over anything that reaches the middle.
    star(cr, bx, by, br, br * 0.62, 12, 0);
    fillRadial(cr, bx, by, br, hex(0xfff2a8), hex(0xf08a1a));
    setColor(cr, hex(0x7a2a08));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    TextStyle t = goldStyle(it.num("size", br * 0.8));
    t.outline = hex(0x4a1a04);
    t.outlineWidth = 4;
    drawText(cr, it.label, bx - br, by - br * 0.6, br * 2, br * 1.2, t);
}

using StyleFn = std::function<void(cairo_t*, const Item&)>;

// Built on the first call and shared afterwards. A function-local static avoids depending on the
// order in which globals are set up. A new style needs its entry here to be reachable from a
// manifest.
const std::map<std::string, StyleFn>& styles() {
    static const std::map<std::string, StyleFn> m = {
        {"dimmer", styleDimmer},
        {"white", styleWhite},
        {"solid", styleSolid},
        {"hallbg", bgHall},
        {"felt", bgFelt},
        {"loginbg", bgLogin},
        {"newbiebg", bgNewbie},
        {"btn", styleButton},
        {"tab", styleTab},
        {"iconbtn", styleIconButton},
        {"panel", stylePanel},
        {"box", styleBox},
        {"row", styleRow},
        {"input", styleInput},
        {"text", styleText},
        {"ribbon", styleRibbon},
        {"card", styleCard},
        {"cardback", styleCardBack},
        {"hand", styleHand},
        {"chip", styleChip},
        {"avatar", styleAvatar},
        {"girl", styleGirl},
        {"eye", styleEye},
        {"spinner", styleSpinner},
        {"countdown", styleCountdown},
        {"logo", styleLogo},
        {"shine", styleShine},
        {"glow", styleGlow},
        {"ring", styleRing},
        {"bar", styleBar},
        {"knob", styleKnob},
        {"line", styleLine},
        {"digit", styleDigit},
        {"badge", styleBadge},
        {"medal", styleMedal},
        {"fire", styleFire},
        {"lightning", styleLightning},
        {"bubble", styleBubble},
        {"caption", styleCaption},
        {"arrow", styleArrow},
        {"mark", styleMark},
        {"gift", styleGift},
        {"giftclip", styleGiftClip},
        {"mode", styleMode},
        {"room", styleRoom},
        {"chart", styleChart},
        {"illus", styleIllus},
        {"seat", styleSeat},
        {"seats", styleSeats},
        {"raisechooser", styleRaiseChooser},
        {"reward", styleReward},
        {"duel", styleDuel},
    };
    return m;
}

} // namespace

// The one place where an item's style name is resolved. An unknown name throws with the item's
// manifest line. The save and restore undo clips, transforms and line settings a style leaves
// behind, but not a leftover path, which cairo does not save.
void drawItem(cairo_t* cr, const Item& it) {
    auto f = styles().find(it.style);
    if (f == styles().end())
        throw std::runtime_error("line " + std::to_string(it.line) + ": unknown style '" + it.style + "'");
    cairo_save(cr);
    f->second(cr, it);
    cairo_restore(cr);
}

// The names come out in alphabetical order, as the map is sorted by key.
std::vector<std::string> styleNames() {
    std::vector<std::string> out;
    for (const auto& [k, v] : styles())
        out.push_back(k);
    return out;
}

} // namespace atlasgen
