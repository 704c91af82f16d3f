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

Rgba colorOpt(const Item& it, Rgba fallback) {
    std::string c = it.opt("color");
    if (!c.empty()) return c[0] == '#' ? hex(std::stoul(c.substr(1), nullptr, 16)) : namedColor(c, fallback);
    for (const auto& o : it.opts) {
        Rgba none = hex(0, 0);
        Rgba n = namedColor(o, none);
        if (n.a > 0) return n;
    }
    return fallback;
}

bool endsWith(const std::string& s, const std::string& suf) {
    return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}

bool isDown(const Item& it) {
    return it.has("down") || endsWith(it.name, "_down");
}

double seed(const std::string& s) {
    unsigned h = 2166136261u;
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return (h % 10000) / 10000.0;
}

// A small deterministic random sequence.
struct Rand {
    unsigned s;
    explicit Rand(unsigned v) : s(v * 2654435761u + 12345u) {}
    double next() {
        s = s * 1664525u + 1013904223u;
        return ((s >> 8) & 0xffff) / 65535.0;
    }
};

TextStyle wordStyle(double size, Rgba color = hex(0xffffff)) {
    TextStyle t;
    t.size = size;
    t.color = color;
    t.outline = hex(0x2a0509, 0.85);
    t.outlineWidth = std::max(1.5, size * 0.07);
    t.shadow = hex(0, 0.45);
    return t;
}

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
    if (shadow) {
        roundedRect(cr, x, y + 3, w, h, r);
        setColor(cr, hex(0, 0.35));
        cairo_fill(cr);
    }
    roundedRect(cr, x, y, w, h, r);
    fillVertical(cr, y, y + h, top, bottom);
    cairo_new_path(cr);
    if (rimW > 0) {
        roundedRect(cr, x + rimW / 2, y + rimW / 2, w - rimW, h - rimW, std::max(0.0, r - rimW / 2));
        cairo_set_line_width(cr, rimW);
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

void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.22) {
    roundedRect(cr, x, y, w, h / 2, r);
    fillVertical(cr, y, y + h / 2, hex(0xffffff, alpha), hex(0xffffff, 0.02));
    cairo_new_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// Simple line icons and pictograms, drawn centred at (cx, cy) within a square of side s.
// The girl's open eye: white, iris, pupil and a glint; the login picture and its blink clip share it.
void openEye(cairo_t* cr, double ex, double ey) {
    cairo_save(cr);
    cairo_translate(cr, ex, ey);
    cairo_scale(cr, 10, 6);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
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

void glyph(cairo_t* cr, const std::string& kind, double cx, double cy, double s, Rgba c) {
    cairo_save(cr);
    setColor(cr, c);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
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
        cairo_fill_preserve(cr);
        setColor(cr, c);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - h * 0.5);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + h * 0.35, cy + h * 0.15);
        cairo_stroke(cr);
    } else if (kind == "gear") {
        star(cr, cx, cy, h * 0.9, h * 0.68, 8, 0);
        cairo_fill(cr);
        circle(cr, cx, cy, h * 0.3);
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
        cairo_rectangle(cr, cx - h * 0.75, cy - h * 0.6, h * 1.5, h * 0.4);
        cairo_fill(cr);
        cairo_move_to(cr, cx - h * 0.4, cy - h * 0.85);
        cairo_line_to(cr, cx - h * 0.4, cy - h * 0.45);
        cairo_move_to(cr, cx + h * 0.4, cy - h * 0.85);
        cairo_line_to(cr, cx + h * 0.4, cy - h * 0.45);
        cairo_stroke(cr);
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
        for (int i = 0; i < 3; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy + h * 0.5);
            cairo_rotate(cr, (i - 1) * 0.35);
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
        for (int sx = -1; sx <= 1; sx += 2) {
            circle(cr, cx + sx * h * 0.55, cy - h * 0.55, h * 0.25);
            setColor(cr, hex(0xf0922a));
            cairo_fill(cr);
            circle(cr, cx + sx * h * 0.55, cy - h * 0.55, h * 0.12);
            setColor(cr, hex(0xfff0e0));
            cairo_fill(cr);
        }
        circle(cr, cx, cy, h * 0.75);
        setColor(cr, hex(0xf0922a));
        cairo_fill(cr);
        setColor(cr, hex(0x2a1a0a));
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, cx + i * h * 0.3, cy - h * 0.75);
            cairo_line_to(cr, cx + i * h * 0.22, cy - h * 0.4);
        }
        cairo_stroke(cr);
        circle(cr, cx - h * 0.28, cy - h * 0.05, h * 0.1);
        circle(cr, cx + h * 0.28, cy - h * 0.05, h * 0.1);
        cairo_fill(cr);
        cairo_move_to(cr, cx - h * 0.12, cy + h * 0.25);
        cairo_line_to(cr, cx + h * 0.12, cy + h * 0.25);
        cairo_line_to(cr, cx, cy + h * 0.38);
        cairo_close_path(cr);
        cairo_fill(cr);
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
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void bgHall(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    cairo_rectangle(cr, 0, 0, w, h);
    fillRadial(cr, w / 2, h * 0.42, std::max(w, h) * 0.75, hex(0x9a1c2a), hex(0x2a0509));
    cairo_new_path(cr);
    // gold mandalas and a damask grid
    Rand rnd(7);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 9; ++i) {
            double x = i * w / 8 + (j % 2) * w / 16, y = j * h / 5;
            paisley(cr, x, y, 38, hex(0xf5c84c, 0.07));
        }
    paisley(cr, w / 2, h * 0.5, 260, hex(0xf5c84c, 0.10));
    // light rays from the top
    for (int i = 0; i < 14; ++i) {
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
    fillVertical(cr, h * 0.86, h, hex(0x3a0710, 0.0), hex(0x140205, 0.9));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h * 0.86);
    cairo_line_to(cr, w, h * 0.86);
    setColor(cr, hex(0xf5c84c, 0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // vignette
    cairo_rectangle(cr, 0, 0, w, h);
    fillRadial(cr, w / 2, h / 2, std::max(w, h) * 0.7, hex(0, 0), hex(0, 0.45));
    cairo_new_path(cr);
    (void)rnd;
}

void bgFelt(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    cairo_rectangle(cr, 0, 0, w, h);
    fillRadial(cr, w / 2, h / 2, w * 0.7, hex(0x5a1420), hex(0x1a0306));
    cairo_new_path(cr);
    for (int i = 0; i < 12; ++i)
        paisley(cr, (i % 6) * w / 5, (i / 6) * h, 60, hex(0xf5c84c, 0.05));
    double cx = w / 2, cy = h * 0.47, rx = w * 0.46, ry = h * 0.40;
    auto oval = [&](double ex, double ey) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, ex, ey);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    oval(rx + 10, ry + 14);
    setColor(cr, hex(0, 0.5));
    cairo_fill(cr);
    oval(rx, ry);
    fillVertical(cr, cy - ry, cy + ry, hex(0x7a3a14), hex(0x3a1606)); // wooden rail
    cairo_new_path(cr);
    oval(rx - 8, ry - 8);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    oval(rx - 30, ry - 30);
    fillRadial(cr, cx, cy - ry * 0.2, rx, hex(0x1f9a58), hex(0x0a4a2a));
    cairo_new_path(cr);
    // felt weave
    Rand rnd(11);
    cairo_save(cr);
    oval(rx - 30, ry - 30);
    cairo_clip(cr);
    for (int i = 0; i < 5000; ++i) {
        double x = rnd.next() * w, y = rnd.next() * h;
        setColor(cr, rnd.next() > 0.5 ? hex(0xffffff, 0.025) : hex(0, 0.04));
        cairo_rectangle(cr, x, y, 2, 1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    oval(rx - 42, ry - 42);
    setColor(cr, hex(0xf5c84c, 0.35));
    cairo_set_line_width(cr, 2);
    const double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // table name in the felt
    TextStyle t;
    t.size = 64;
    t.color = hex(0xffffff, 0.08);
    drawText(cr, it.label.empty() ? "TEEN PATTI" : it.label, cx - 400, cy + ry * 0.25, 800, 90, t);
    for (int s = 1; s <= 4; ++s) {
        suitPath(cr, s, cx - 90 + (s - 1) * 60, cy + ry * 0.2, 34);
        setColor(cr, hex(0xffffff, 0.07));
        cairo_fill(cr);
    }
}

void drawLogo(cairo_t* cr, double w, double h, const std::string& label);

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
        double x = rnd.next() * w, y = rnd.next() * h * 0.8, r = 8 + rnd.next() * 40;
        circle(cr, x, y, r);
        fillRadial(cr, x, y, r, hex(0xffd27a, 0.18 * rnd.next() + 0.03), hex(0xffd27a, 0));
        cairo_new_path(cr);
    }
    paisley(cr, w * 0.22, h * 0.5, 300, hex(0xf5c84c, 0.07));
    // scattered cards and chips on a table edge at the bottom
    cairo_rectangle(cr, 0, h * 0.8, w, h * 0.2);
    fillVertical(cr, h * 0.8, h, hex(0x0e5a32), hex(0x062a16));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h * 0.8);
    cairo_line_to(cr, w, h * 0.8);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The start picture keeps the strip clear for the loading bar (y 740 to 790).
    for (int i = 0; i < 6 && !it.has("logo"); ++i) {
        double x = 80 + i * 230 + rnd.next() * 60, y = h * 0.86 + rnd.next() * 30;
        glyph(cr, "chip", x, y, 70, kRed);
    }
    if (it.has("logo")) {
        cairo_save(cr);
        cairo_translate(cr, (w - 640) / 2, h * 0.22);
        drawLogo(cr, 640, 220, it.label);
        cairo_restore(cr);
    }
}

void bgNewbie(cairo_t* cr, const Item& it) {
    if (it.has("table")) return bgFelt(cr, it);
    bgHall(cr, it);
    TextStyle t = goldStyle(56);
    t.color = hex(0xfff2a8, 0.25);
    t.color2 = hex(0xe09a22, 0.25);
    t.outline = hex(0, 0);
    t.shadow = hex(0, 0);
    drawText(cr, it.label, 0, it.h * 0.08, it.w, 90, t);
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
    c.a = it.num("alpha", 1.0);
    setColor(cr, c);
    cairo_paint(cr);
}

void styleButton(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, m = 3;
    bool down = isDown(it);
    Rgba c = colorOpt(it, hex(0xc82a38));
    double r = std::min(h * 0.32, 24.0);
    if (it.has("round")) r = h / 2 - m;
    double yOff = down ? 2 : 0;
    Rgba top = down ? darker(c, 0.15) : lighter(c, 0.28), bottom = down ? darker(c, 0.45) : darker(c, 0.3);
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
    double tx = m + 8, tw = w - 2 * m - 16;
    if (!icon.empty()) {
        double s = std::min(h * 0.55, w * 0.3);
        double ix = it.label.empty() && !it.has("iconleft") ? w / 2 : m + 10 + s / 2;
        glyph(cr, icon, ix, h / 2 - 1 + yOff, s, hex(0xffffff));
        if (!it.label.empty()) {
            tx = ix + s / 2 + 4;
            tw = w - tx - m - 8;
        }
    }
    if (!it.label.empty()) {
        TextStyle t = wordStyle(it.num("size", h * 0.42), down ? hex(0xfff6c8) : hex(0xffffff));
        drawText(cr, it.label, tx, m + yOff, tw, h - 2 * m - 4, t);
    }
}

void styleTab(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    bool down = isDown(it);
    double r = std::min(h * 0.4, 18.0);
    cairo_new_path(cr);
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
        t.outline = hex(0xfff6d0, 0.8);
        t.shadow = hex(0, 0);
    }
    drawText(cr, it.label, 8, 2, w - 16, h - 4, t);
}

// A round icon button, optionally with a caption under the disc.
void styleIconButton(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    bool caption = !it.label.empty();
    double capH = caption ? std::min(h * 0.3, 34.0) : 0;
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
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, cy);
    fillVertical(cr, cy - d / 2, cy, hex(0xffffff, 0.25), hex(0xffffff, 0.02));
    cairo_new_path(cr);
    cairo_restore(cr);
    glyph(cr, it.opt("icon", "star"), cx, cy, d * 0.52, hex(0xffffff));
    if (caption) {
        TextStyle t = wordStyle(capH * 0.8);
        drawText(cr, it.label, 0, h - capH - 1, w, capH, t);
    }
}

void stylePanel(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    double bar = it.num("bar", std::min(70.0, h * 0.16));
    double r = std::min(28.0, h * 0.08);
    rimBox(cr, 4, 4, w - 8, h - 10, r, hex(0x6e1422), hex(0x3a0610), kGold, 4);
    // title bar
    cairo_save(cr);
    roundedRect(cr, 8, 8, w - 16, h - 18, r - 3);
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
        roundedRect(cr, 24, 8 + bar + 16, w - 48, h - bar - 50, 14);
        setColor(cr, hex(0x1a0206, 0.45));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xf5c84c, 0.25));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // corner ornaments
    for (int i = 0; i < 4; ++i) {
        double x = (i % 2) ? w - 22 : 22, y = (i / 2) ? h - 24 : 22;
        star(cr, x, y, 8, 3, 4, 0);
        setColor(cr, kGold);
        cairo_fill(cr);
    }
    if (!it.label.empty()) drawText(cr, it.label, 40, 8, w - 80, bar, goldStyle(bar * 0.55));
    std::string icon = it.opt("icon");
    if (!icon.empty()) glyph(cr, icon, w * 0.76, 8 + bar + (h - bar) * 0.36, (h - bar) * 0.42, kGold);
    std::string foot = it.opt("foot");
    if (!foot.empty()) {
        for (auto& ch : foot)
            if (ch == '_') ch = ' ';
        for (int k = 1; k <= 4; ++k) {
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
        t.wrap = true;
        drawText(cr, msg, 50, 8 + bar + 24, icon.empty() ? w - 100 : w * 0.56 - 50, (h - bar) * 0.4, t);
    }
}

void styleBox(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    Rgba c = colorOpt(it, hex(0x4a0a16));
    double alpha = it.num("alpha", 0.85);
    double r = it.num("r", std::min(18.0, std::min(w, h) * 0.25));
    Rgba top = lighter(c, 0.12), bottom = darker(c, 0.3);
    top.a = bottom.a = alpha;
    double rim = it.has("norim") ? 0 : std::max(1.5, std::min(3.0, std::min(w, h) * 0.05));
    rimBox(cr, 2, 2, w - 4, h - 5, r, top, bottom, hex(0xf5c84c, it.has("soft") ? 0.45 : 0.9), rim,
           !it.has("flat"));
    std::string icon = it.opt("icon");
    if (!icon.empty()) glyph(cr, icon, h * 0.55, h / 2, h * 0.55, kGold);
    if (!it.label.empty()) {
        TextStyle t = wordStyle(it.num("size", std::min(h * 0.4, 34.0)), colorOpt(Item{}, kCream));
        double x0 = icon.empty() ? 10 : h;
        drawText(cr, it.label, x0, 4, w - x0 - 10, h - 8, t);
    }
}

void styleRow(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    rimBox(cr, 2, 2, w - 4, h - 6, 12, hex(0x7a1a2a, 0.9), hex(0x4a0812, 0.9), hex(0xf5c84c, 0.55), 2);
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
    if (it.has("plain")) {
        t = wordStyle(size, colorOpt(it, kCream));
        t.shadow = hex(0, 0.3);
    }
    drawText(cr, it.label, 4, 2, it.w - 8, it.h - 4, t);
}

void styleRibbon(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, tail = h * 0.35;
    Rgba c = colorOpt(it, hex(0xc82a38));
    // tails
    for (int s = -1; s <= 1; s += 2) {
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
    cairo_curve_to(cr, w * 0.35, 0, w * 0.65, 0, w - tail, h * 0.12);
    cairo_line_to(cr, w - tail, h * 0.8);
    cairo_curve_to(cr, w * 0.65, h * 0.68, w * 0.35, h * 0.68, tail, h * 0.8);
    cairo_close_path(cr);
    fillVertical(cr, 0, h * 0.8, lighter(c, 0.25), darker(c, 0.2));
    setColor(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawText(cr, it.label, tail + 6, 2, w - 2 * tail - 12, h * 0.66, goldStyle(h * 0.42));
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

void drawCardFace(cairo_t* cr, double x, double y, double w, double h, int suit, int value) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cardOutline(cr, w, h);
    fillVertical(cr, 0, h, hex(0xffffff), hex(0xf2ece0));
    setColor(cr, hex(0x8a7a60));
    cairo_set_line_width(cr, std::max(1.0, w * 0.012));
    cairo_stroke(cr);
    Rgba ink = suitIsRed(suit) ? hex(0xd0182a) : hex(0x141418);
    TextStyle t;
    t.size = w * 0.28;
    t.color = ink;
    t.family = "DejaVu Sans Condensed";
    double cw = w * 0.25;
    std::string rt = rankText(value);
    // corner indices: rank and small suit, top-left and (upside down) bottom-right
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        if (k == 1) {
            cairo_translate(cr, w, h);
            cairo_rotate(cr, M_PI);
        }
        drawText(cr, rt, w * 0.03, h * 0.02, cw, w * 0.28, t);
        suitPath(cr, suit, w * 0.03 + cw / 2, h * 0.02 + w * 0.39, w * 0.15);
        setColor(cr, ink);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (value >= 11 && value <= 13) {
        // court card: framed panel with a crown and the letter
        double fx = w * 0.26, fy = h * 0.18, fw = w * 0.48, fh = h * 0.64;
        roundedRect(cr, fx, fy, fw, fh, w * 0.04);
        fillVertical(cr, fy, fy + fh, suitIsRed(suit) ? hex(0xffe0e0) : hex(0xe4e8f4),
                     suitIsRed(suit) ? hex(0xf6b8b8) : hex(0xbcc6e0));
        setColor(cr, hex(0xc8961e));
        cairo_set_line_width(cr, std::max(1.0, w * 0.02));
        cairo_stroke(cr);
        glyph(cr, "crown", w / 2, fy + fh * 0.24, fw * 0.6, hex(0xe0a81e));
        TextStyle big = t;
        big.size = fw * 0.75;
        drawText(cr, rt, fx, fy + fh * 0.3, fw, fh * 0.5, big);
        suitPath(cr, suit, w / 2, fy + fh * 0.85, fw * 0.24);
        setColor(cr, ink);
        cairo_fill(cr);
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
        const double cols[3] = {w * 0.37, w * 0.5, w * 0.63};
        double top = h * 0.21, bottom = h * 0.79, ps = w * 0.16;
        for (const Pip& pp : layouts[std::clamp(value, 2, 10)]) {
            double x = cols[pp.col], y = top + (bottom - top) * pp.row;
            cairo_save(cr);
            cairo_translate(cr, x, y);
            if (pp.row > 0.5) cairo_rotate(cr, M_PI);
            suitPath(cr, suit, 0, 0, ps);
            setColor(cr, ink);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}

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
    cairo_clip(cr);
    setColor(cr, hex(0xf5c84c, 0.35));
    cairo_set_line_width(cr, std::max(1.0, w * 0.015));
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
    if (cards.empty()) cards = {{0, 0}, {0, 0}, {0, 0}};
    int n = static_cast<int>(cards.size());
    bool fan = it.has("fan");
    double ch = it.h * (fan ? 0.86 : 0.96), cw = ch * 0.72;
    double step = n > 1 ? std::min(cw * 1.05, (it.w - cw - 4) / (n - 1)) : 0;
    double x0 = (it.w - (cw + step * (n - 1))) / 2;
    for (int i = 0; i < n; ++i) {
        cairo_save(cr);
        double x = x0 + i * step, y = (it.h - ch) / 2;
        if (fan) {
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

void styleChip(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
    Rgba c = colorOpt(it, hex(0xc82a38));
    circle(cr, cx, cy + 4, r);
    setColor(cr, hex(0, 0.4));
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    fillRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 1.5, lighter(c, 0.25), darker(c, 0.3));
    cairo_new_path(cr);
    // edge stripes
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        cairo_move_to(cr, cx + std::cos(a - 0.16) * r, cy + std::sin(a - 0.16) * r);
        cairo_arc(cr, cx, cy, r, a - 0.16, a + 0.16);
        cairo_arc_negative(cr, cx, cy, r * 0.74, a + 0.16, a - 0.16);
        cairo_close_path(cr);
        setColor(cr, hex(0xfff8e8));
        cairo_fill(cr);
    }
    circle(cr, cx, cy, r);
    setColor(cr, darker(c, 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    circle(cr, cx, cy, r * 0.72);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    circle(cr, cx, cy, r * 0.66);
    fillRadial(cr, cx, cy - r * 0.2, r * 0.8, lighter(c, 0.15), darker(c, 0.15));
    cairo_new_path(cr);
    circle(cr, cx, cy, r * 0.66);
    setColor(cr, hex(0xffffff, 0.35));
    cairo_set_line_width(cr, 1.5);
    const double dash[] = {4, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // the tier's value, small, on the lower edge; the game writes the amount in the middle
    if (!it.label.empty()) {
        TextStyle t = wordStyle(r * 0.2, kCream);
        drawText(cr, it.label, cx - r * 0.4, cy + r * 0.42, r * 0.8, r * 0.26, t);
    }
}

// ---------------------------------------------------------------- people

struct Look {
    uint32_t bg, skin, hair, shirt;
    int hairStyle; // 0 short, 1 long, 2 bun, 3 cap, 4 turban, 5 curly
    bool beard;
};

const Look kLooks[6] = {
    {0x2f6fd0, 0xe8b98a, 0x2a1a10, 0xd03040, 0, false}, {0xd04a8a, 0xf2c8a0, 0x3a2010, 0x2fae5a, 1, false},
    {0x2fae5a, 0xc08a5a, 0x141010, 0xf0b53a, 4, true},  {0xf0862a, 0x8a5a3a, 0x101010, 0x3f7fe0, 5, false},
    {0x8a4fd0, 0xf6d2b0, 0xd8a040, 0x1fa5a0, 2, false}, {0x1fa5a0, 0xa87048, 0x2a1a10, 0x8a4fd0, 3, true}};

void drawPerson(cairo_t* cr, double cx, double cy, double d, const Look& L) {
    double r = d / 2;
    cairo_save(cr);
    circle(cr, cx, cy, r);
    cairo_clip(cr);
    cairo_rectangle(cr, cx - r, cy - r, d, d);
    fillRadial(cr, cx, cy - r * 0.3, r * 1.4, lighter(hex(L.bg), 0.35), darker(hex(L.bg), 0.35));
    cairo_new_path(cr);
    // shoulders
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r * 1.05);
    cairo_scale(cr, r * 0.85, r * 0.6);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    setColor(cr, hex(L.shirt));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - r * 0.14, cy + r * 0.3, r * 0.28, r * 0.25);
    setColor(cr, darker(hex(L.skin), 0.08));
    cairo_fill(cr);
    if (L.hairStyle == 1) { // long hair behind
        cairo_save(cr);
        cairo_translate(cr, cx, cy + r * 0.05);
        cairo_scale(cr, r * 0.58, r * 0.75);
        circle(cr, 0, 0, 1);
        cairo_restore(cr);
        setColor(cr, hex(L.hair));
        cairo_fill(cr);
    }
    // face
    cairo_save(cr);
    cairo_translate(cr, cx, cy - r * 0.05);
    cairo_scale(cr, r * 0.42, r * 0.5);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    setColor(cr, hex(L.skin));
    cairo_fill(cr);
    // hair
    setColor(cr, hex(L.hair));
    switch (L.hairStyle) {
    case 0:
    case 1:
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
        cairo_rectangle(cr, cx - r * 0.1, cy - r * 0.28, r * 0.7, r * 0.1);
        cairo_fill(cr);
        break;
    case 4:
        cairo_save(cr);
        cairo_translate(cr, cx, cy - r * 0.38);
        cairo_scale(cr, r * 0.52, r * 0.32);
        circle(cr, 0, 0, 1);
        cairo_restore(cr);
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
        for (int i = 0; i < 9; ++i) {
            double a = M_PI + i * M_PI / 8;
            circle(cr, cx + std::cos(a) * r * 0.42, cy - r * 0.12 + std::sin(a) * r * 0.45, r * 0.14);
            cairo_fill(cr);
        }
        break;
    }
    if (L.beard) {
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
    circle(cr, cx, cy, r - 1);
    setColor(cr, hex(0xffffff, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void styleAvatar(cairo_t* cr, const Item& it) {
    int n = static_cast<int>(it.num("n", it.frames > 1 ? it.frame + 1 : 1));
    if (n < 1 || n > 6) n = 1;
    double d = std::min(it.w, it.h) * it.num("fill", 1.0) - 2;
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
    cairo_save(cr);
    cairo_translate(cr, fx, fy + 60);
    cairo_scale(cr, 95, 150);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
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
    cairo_move_to(cr, fx - 200, h);
    cairo_curve_to(cr, fx - 190, by + 200, fx - 120, by + 90, fx - 60, by + 100);
    cairo_curve_to(cr, fx - 20, by + 130, fx + 60, by + 60, fx + 150, by + 20);
    cairo_curve_to(cr, fx + 185, by + 100, fx + 195, by + 200, fx + 200, h);
    cairo_close_path(cr);
    fillVertical(cr, by, h, hex(0xd02a3a), hex(0x7a0a18));
    cairo_new_path(cr);
    cairo_move_to(cr, fx - 60, by + 100);
    cairo_curve_to(cr, fx - 20, by + 130, fx + 60, by + 60, fx + 150, by + 20);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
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
    cairo_save(cr);
    cairo_translate(cr, fx, fy);
    cairo_scale(cr, 58, 74);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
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
    double fx = it.num("fx", it.w * 0.55), fy = it.num("fy", 150);
    drawGirl(cr, it.w, it.h, fx, fy, it.has("smile"));
}

// Eye clip frames of the hostess: open, half, closed, half, open; the skin is painted first so the
// picture's own eyes are covered.
void styleEye(cairo_t* cr, const Item& it) {
    double lid[] = {0, 0.5, 1, 0.5, 0, 0};
    double c = lid[std::min(it.frame, 5)];
    Rgba skin = hex(0xf0c49a);
    for (int s = -1; s <= 1; s += 2) {
        double ex = it.w / 2 + s * 20, ey = it.h / 2;
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_scale(cr, 13, 9);
        circle(cr, 0, 0, 1);
        cairo_restore(cr);
        setColor(cr, lighter(skin, 0.08));
        cairo_fill(cr);
        if (c < 1) {
            openEye(cr, ex, ey);
            if (c > 0) {
                cairo_rectangle(cr, ex - 12, ey - 8, 24, 8 * c + 1);
                setColor(cr, darker(skin, 0.05));
                cairo_fill(cr);
            }
            cairo_move_to(cr, ex - 11, ey - 8 * c);
            cairo_curve_to(cr, ex - 6, ey - 8 + 8 * c, ex + 6, ey - 8 + 8 * c, ex + 11, ey - 1);
        } else {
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
        int age = ((it.frame * n / std::max(1, it.frames)) - i + n) % n;
        double t = 1.0 - age / static_cast<double>(n);
        circle(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, r * (0.12 + 0.1 * t));
        setColor(cr, mix(hex(0x8a5a12, 0.35), hex(0xffe27a, 1), t));
        cairo_fill(cr);
    }
    suitPath(cr, 1 + (it.frame * 4 / std::max(1, it.frames)) % 4, cx, cy, r * 0.7);
    setColor(cr, hex(0xffffff, 0.9));
    cairo_fill(cr);
}

void styleCountdown(cairo_t* cr, const Item& it) {
    double cx = it.w / 2, cy = it.h / 2, r = std::min(it.w, it.h) / 2 - 5;
    double left = 1.0 - static_cast<double>(it.frame) / std::max(1, it.frames - 1);
    Rgba c = left > 0.5 ? mix(hex(0xf0d030), hex(0x30d060), (left - 0.5) * 2)
                        : mix(hex(0xe02020), hex(0xf0d030), left * 2);
    circle(cr, cx, cy, r);
    setColor(cr, hex(0, 0.35));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    if (left > 0) {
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
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, it.w, it.h);
    cairo_t* m = cairo_create(mask);
    cairo_translate(m, off, 0);
    drawLogo(m, it.w - off, it.h, it.label);
    cairo_destroy(m);
    // Frame 0 is the resting frame the clip holds for seconds: only a faint glint. Then the band sweeps.
    if (it.frame == 0) {
        cairo_set_source_rgba(cr, 1, 1, 0.9, 0.06);
        cairo_mask_surface(cr, mask, 0, 0);
        cairo_surface_destroy(mask);
        return;
    }
    double t = static_cast<double>(it.frame - 1) / std::max(1, it.frames - 2);
    double x = off + (it.w - off) * (0.04 + 0.92 * t);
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
        cc.a = 0.4;
        setColor(cr, cc);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, it.w / 2.0, it.h / 2.0);
    circle(cr, 0, 0, 1);
    Rgba in = c, out = c;
    in.a = 0.9;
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
    circle(cr, cx, cy, r - lw);
    setColor(cr, hex(0x3a1a04, 0.8));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    if (it.has("gems"))
        for (int i = 0; i < 4; ++i) {
            double a = i * M_PI / 2 - M_PI / 2;
            circle(cr, cx + std::cos(a) * (r - lw / 2), cy + std::sin(a) * (r - lw / 2), lw * 0.45);
            setColor(cr, hex(0xe8203a));
            cairo_fill(cr);
        }
}

void styleBar(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, r = h / 2;
    if (it.has("fill")) {
        Rgba c = colorOpt(it, hex(0xf0b53a));
        roundedRect(cr, 0, 0, w, h, r);
        fillVertical(cr, 0, h, lighter(c, 0.4), darker(c, 0.2));
        cairo_new_path(cr);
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
    TextStyle t = goldStyle(it.h * 0.95);
    t.family = "DejaVu Sans Condensed";
    drawText(cr, it.label, 0, 0, it.w, it.h, t);
}

void styleBadge(cairo_t* cr, const Item& it) {
    double cx = it.w / 2, cy = it.h / 2;
    Rgba c = colorOpt(it, hex(0xe0202a));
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
            cairo_move_to(cr, cx + s * r * 0.2, cy);
            cairo_line_to(cr, cx + s * r * 0.75, cy + r * 1.05);
            cairo_line_to(cr, cx + s * r * 0.4, cy + r * 0.9);
            cairo_line_to(cr, cx + s * r * 0.05, cy + r);
            cairo_close_path(cr);
            setColor(cr, s < 0 ? hex(0xc82a38) : hex(0x3f7fe0));
            cairo_fill(cr);
        }
        r *= 0.78;
        cy -= it.h * 0.1;
    }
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
    for (int layer = 0; layer < 3; ++layer) {
        double s = 1.0 - layer * 0.25;
        for (int i = 0; i < 7; ++i) {
            double x = w * (0.1 + 0.8 * i / 6.0), top = h * (1 - s * (0.55 + 0.4 * rnd.next()));
            double bw = w * 0.16 * s;
            cairo_move_to(cr, x - bw, h * 0.95);
            cairo_curve_to(cr, x - bw, h * 0.6, x - bw * 0.2, top + h * 0.2, x + (rnd.next() - 0.5) * bw,
                           top);
            cairo_curve_to(cr, x + bw * 0.3, top + h * 0.25, x + bw, h * 0.6, x + bw, h * 0.95);
            cairo_close_path(cr);
            Rgba a = layer == 0 ? hex(0xe8301a, 0.9) : layer == 1 ? hex(0xf88a1a, 0.9) : hex(0xffe060, 0.95);
            fillVertical(cr, top, h, lighter(a, 0.2), a);
            cairo_new_path(cr);
        }
    }
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.93);
    cairo_scale(cr, w * 0.48, h * 0.06);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    setColor(cr, hex(0xfff0a0, 0.8));
    cairo_fill(cr);
}

void styleLightning(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    Rand rnd(static_cast<unsigned>(seed(it.name) * 1000));
    for (int pass = 0; pass < 2; ++pass) {
        double x = w * (0.3 + 0.4 * rnd.next()), y = 0;
        cairo_move_to(cr, x, y);
        while (y < h) {
            y += h * (0.06 + 0.06 * rnd.next());
            x += (rnd.next() - 0.5) * w * 0.35;
            x = std::clamp(x, 6.0, w - 6);
            cairo_line_to(cr, x, std::min(y, h));
        }
        setColor(cr, hex(0x7ab8ff, 0.5));
        cairo_set_line_width(cr, 10);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xffffff));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void styleBubble(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, tail = h * 0.18;
    roundedRect(cr, 3, 3, w - 6, h - tail - 6, 24);
    cairo_move_to(cr, w * 0.12, h - tail - 4);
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

void drawGift(cairo_t* cr, const std::string& kind, double cx, double cy, double s) {
    double h = s / 2;
    cairo_save(cr);
    if (kind == "rose") {
        cairo_move_to(cr, cx, cy + h * 0.1);
        cairo_curve_to(cr, cx - h * 0.1, cy + h * 0.5, cx + h * 0.1, cy + h * 0.7, cx, cy + h * 0.95);
        setColor(cr, hex(0x2a8a3a));
        cairo_set_line_width(cr, s * 0.05);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, cx + h * 0.2, cy + h * 0.55);
        cairo_rotate(cr, -0.6);
        cairo_scale(cr, h * 0.25, h * 0.1);
        circle(cr, 0, 0, 1);
        cairo_restore(cr);
        cairo_fill(cr);
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3, rr = h * (0.45 - i * 0.05);
            circle(cr, cx + std::cos(a) * h * 0.12, cy - h * 0.25 + std::sin(a) * h * 0.1, rr);
            fillRadial(cr, cx, cy - h * 0.3, h * 0.6, hex(0xff5a6a), hex(0xa0081a));
            cairo_new_path(cr);
        }
        cairo_arc(cr, cx, cy - h * 0.25, h * 0.2, 0, 1.6 * M_PI);
        setColor(cr, hex(0x70000e));
        cairo_set_line_width(cr, s * 0.02);
        cairo_stroke(cr);
    } else if (kind == "ring") {
        circle(cr, cx, cy + h * 0.2, h * 0.55);
        setColor(cr, hex(0xf5c84c));
        cairo_set_line_width(cr, s * 0.09);
        cairo_stroke(cr);
        circle(cr, cx, cy + h * 0.2, h * 0.55);
        setColor(cr, hex(0xfff2b0, 0.6));
        cairo_set_line_width(cr, s * 0.02);
        cairo_stroke(cr);
        glyph(cr, "gem", cx, cy - h * 0.45, s * 0.5, kGold);
    } else if (kind == "castle") {
        setColor(cr, hex(0xe8d8f0));
        cairo_rectangle(cr, cx - h * 0.7, cy - h * 0.1, h * 1.4, h * 0.9);
        cairo_fill(cr);
        for (int i = -1; i <= 1; ++i) {
            double tx = cx + i * h * 0.55, tw = h * 0.32;
            cairo_rectangle(cr, tx - tw / 2, cy - h * (i == 0 ? 0.55 : 0.35), tw, h * 1.2);
            setColor(cr, hex(0xf4eaf8));
            cairo_fill(cr);
            cairo_move_to(cr, tx - tw * 0.7, cy - h * (i == 0 ? 0.55 : 0.35));
            cairo_line_to(cr, tx, cy - h * (i == 0 ? 1.0 : 0.75));
            cairo_line_to(cr, tx + tw * 0.7, cy - h * (i == 0 ? 0.55 : 0.35));
            cairo_close_path(cr);
            setColor(cr, hex(0x8a4fd0));
            cairo_fill(cr);
        }
        cairo_arc(cr, cx, cy + h * 0.8, h * 0.22, M_PI, 2 * M_PI);
        cairo_line_to(cr, cx + h * 0.22, cy + h * 0.8);
        setColor(cr, hex(0x6a3a10));
        cairo_fill(cr);
        for (int i = -1; i <= 1; i += 2) {
            cairo_rectangle(cr, cx + i * h * 0.55 - h * 0.06, cy - h * 0.05, h * 0.12, h * 0.18);
            setColor(cr, hex(0xffd84a));
            cairo_fill(cr);
        }
    } else if (kind == "tomato") {
        cairo_save(cr);
        cairo_translate(cr, cx, cy + h * 0.1);
        cairo_scale(cr, h * 0.8, h * 0.7);
        circle(cr, 0, 0, 1);
        cairo_restore(cr);
        fillRadial(cr, cx - h * 0.3, cy - h * 0.2, h * 1.1, hex(0xff6a50), hex(0xb8140a));
        cairo_new_path(cr);
        star(cr, cx, cy - h * 0.55, h * 0.35, h * 0.12, 5);
        setColor(cr, hex(0x2a9a3a));
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, cx - h * 0.35, cy - h * 0.15);
        cairo_scale(cr, h * 0.15, h * 0.08);
        circle(cr, 0, 0, 1);
        cairo_restore(cr);
        setColor(cr, hex(0xffffff, 0.5));
        cairo_fill(cr);
    } else { // egg
        cairo_move_to(cr, cx, cy - h * 0.85);
        cairo_curve_to(cr, cx + h * 0.65, cy - h * 0.85, cx + h * 0.7, cy + h * 0.85, cx, cy + h * 0.85);
        cairo_curve_to(cr, cx - h * 0.7, cy + h * 0.85, cx - h * 0.65, cy - h * 0.85, cx, cy - h * 0.85);
        cairo_close_path(cr);
        fillRadial(cr, cx - h * 0.25, cy - h * 0.3, h * 1.3, hex(0xfffaf0), hex(0xd8c8a8));
        setColor(cr, hex(0x9a8a70));
        cairo_set_line_width(cr, s * 0.02);
        cairo_stroke(cr);
    }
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
        s *= 0.8;
    }
    drawGift(cr, it.opt("kind", "egg"), it.w / 2, it.h / 2, s * 0.9);
}

// Gift clip: the gift pops in, bounces, and bursts into sparkles; tomato and egg splat.
void styleGiftClip(cairo_t* cr, const Item& it) {
    std::string kind = it.opt("kind", "egg");
    double t = static_cast<double>(it.frame) / std::max(1, it.frames - 1);
    double cx = it.w / 2, cy = it.h / 2, s = std::min(it.w, it.h);
    bool splat = kind == "tomato" || kind == "egg";
    Rand rnd(static_cast<unsigned>(seed(kind) * 997));
    int n = 14;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n + rnd.next() * 0.3,
               dist = s * (0.1 + 0.38 * t) * (0.7 + 0.3 * rnd.next());
        double alpha = std::max(0.0, 1.0 - t * 0.9);
        Rgba c = splat ? (kind == "egg" ? hex(0xffd23a, alpha) : hex(0xe8281a, alpha)) : hex(0xffe27a, alpha);
        if (splat) {
            circle(cr, cx + std::cos(a) * dist, cy + std::sin(a) * dist * 0.8 + s * 0.1,
                   s * 0.04 * (1.2 - t * 0.5));
        } else {
            star(cr, cx + std::cos(a) * dist, cy + std::sin(a) * dist, s * 0.05, s * 0.015, 4, a);
        }
        setColor(cr, c);
        cairo_fill(cr);
    }
    if (splat && t > 0.35) {
        double g = std::min(1.0, (t - 0.35) / 0.3);
        Rand blob(3);
        cairo_new_path(cr);
        for (int i = 0; i <= 16; ++i) {
            double a = 2 * M_PI * i / 16, rr = s * 0.22 * g * (0.75 + 0.35 * blob.next());
            double x = cx + std::cos(a) * rr, y = cy + s * 0.08 + std::sin(a) * rr * 0.7;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        setColor(cr, kind == "egg" ? hex(0xfff6e0, 0.95) : hex(0xd8200e, 0.9));
        cairo_fill(cr);
        if (kind == "egg") {
            circle(cr, cx, cy + s * 0.08, s * 0.09 * g);
            setColor(cr, hex(0xffc21a));
            cairo_fill(cr);
        }
        return;
    }
    double scale = t < 0.3 ? 0.4 + 2.4 * t : 1.12 - 0.12 * std::cos((t - 0.3) * 10);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, std::sin(t * 8) * 0.12);
    drawGift(cr, kind, 0, 0, s * 0.55 * scale);
    cairo_restore(cr);
}

// ---------------------------------------------------------------- composite pictures

// Game-mode card of the lobby carousel.
void styleMode(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    Rgba c = colorOpt(it, hex(0xc82a38));
    rimBox(cr, 6, 6, w - 12, h - 16, 28, lighter(c, 0.15), darker(c, 0.55), kGold, 5);
    cairo_save(cr);
    roundedRect(cr, 12, 12, w - 24, h - 28, 22);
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
    drawText(cr, it.label, 16, h * 0.7, w - 32, h * 0.17, goldStyle(h * 0.09));
    std::string sub = it.opt("sub");
    if (!sub.empty()) {
        for (auto& ch : sub)
            if (ch == '_') ch = ' ';
        drawText(cr, sub, 16, h * 0.87, w - 32, h * 0.08, wordStyle(h * 0.045, kCream));
    }
    if (it.has("soon")) {
        cairo_save(cr);
        cairo_translate(cr, w - 60, 60);
        cairo_rotate(cr, M_PI / 4);
        cairo_rectangle(cr, -110, -18, 220, 36);
        setColor(cr, hex(0x222222, 0.85));
        cairo_fill(cr);
        drawText(cr, "SOON", -110, -18, 220, 36, wordStyle(22));
        cairo_restore(cr);
    }
}

// Stake-room medallion button.
void styleRoom(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, cx = w / 2, r = std::min(w, h) * 0.36;
    Rgba c = colorOpt(it, hex(0x2fae5a));
    rimBox(cr, 6, 6, w - 12, h - 14, 24, hex(0x5a1422, 0.95), hex(0x24040a, 0.95), kGold, 4);
    double cy = h * 0.4;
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
    bool side = w > h * 1.6;
    double is = side ? h * 0.62 : std::min(w, h) * (it.label.empty() ? 0.7 : 0.5);
    double ix = side ? h * 0.55 : w / 2, iy = side ? h / 2 : (it.label.empty() ? h / 2 : h * 0.4);
    if (it.has("icontop")) {
        is = h * 0.36;
        iy = 8 + is / 2;
    }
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
    double d = std::min(w, h * 0.62);
    if (lit) {
        circle(cr, w / 2, d / 2 + 4, d / 2 + 2);
        setColor(cr, hex(0xffe27a, 0.6));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    }
    drawPerson(cr, w / 2, d / 2 + 4, d - 12, kLooks[(n - 1) % 6]);
    circle(cr, w / 2, d / 2 + 4, d / 2 - 6);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    rimBox(cr, 4, d + 8, w - 8, h - d - 14, 12, hex(0x2a0a14, 0.9), hex(0x14020a, 0.9), hex(0xf5c84c, 0.8),
           2);
    std::string name = it.label.empty() ? "Player" : it.label;
    auto nl = name.find('|');
    std::string line1 = nl == std::string::npos ? name : name.substr(0, nl);
    std::string line2 = nl == std::string::npos ? "" : name.substr(nl + 1);
    double bh = h - d - 14;
    drawText(cr, line1, 8, d + 8, w - 16, bh / 2, wordStyle(bh * 0.35));
    if (!line2.empty())
        drawText(cr, line2, 8, d + 8 + bh / 2, w - 16, bh / 2, wordStyle(bh * 0.32, hex(0xffde5a)));
}

// The chart of hand ranks: six rows, best first, each a name and an example hand.
void styleChart(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    rimBox(cr, 3, 3, w - 6, h - 8, 18, hex(0x14602e, 0.95), hex(0x0a3a1c, 0.95), kGold, 3);
    const char* names[] = {"Trail", "Pure Sequence", "Sequence", "Color", "Pair", "High Card"};
    const int hands[6][6] = {{1, 1, 2, 1, 3, 1},  {2, 12, 2, 13, 2, 1}, {1, 4, 2, 5, 3, 6},
                             {4, 2, 4, 7, 4, 11}, {1, 9, 3, 9, 2, 4},   {1, 13, 2, 10, 3, 5}};
    double rowH = (h - 24) / 6;
    for (int r = 0; r < 6; ++r) {
        double y = 12 + r * rowH;
        TextStyle t = goldStyle(rowH * 0.36);
        t.align = -1;
        drawText(cr, std::to_string(r + 1) + ". " + names[r], 20, y, w * 0.5 - 20, rowH, t);
        double ch = rowH * 0.86, cw = ch * 0.72;
        for (int k = 0; k < 3; ++k)
            drawCardFace(cr, w * 0.52 + k * (cw + 6), y + (rowH - ch) / 2, cw, ch, hands[r][k * 2],
                         hands[r][k * 2 + 1]);
        if (r < 5) {
            cairo_move_to(cr, 16, y + rowH);
            cairo_line_to(cr, w - 16, y + rowH);
            setColor(cr, hex(0xf5c84c, 0.3));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
}

// The four other seats of the guide's mock table, laid out for a 1440-wide picture.
void styleSeats(cairo_t* cr, const Item& it) {
    const double places[4][2] = {{40, 200}, {260, 0}, {1000, 0}, {1220, 200}};
    const char* names[4] = {"Arjun|52,300", "Priya|18,750", "Vikram|96,000", "Meera|7,450"};
    for (int i = 0; i < 4; ++i) {
        Item seat = it;
        seat.w = 180;
        seat.h = 230;
        seat.label = names[i];
        seat.opts = {"n=" + std::to_string(i + 2)};
        if (it.has("lit")) seat.opts.push_back("lit");
        cairo_save(cr);
        cairo_translate(cr, places[i][0] * it.w / 1440.0, places[i][1]);
        styleSeat(cr, seat);
        if (it.has("cards")) {
            Item hand = it;
            hand.w = 150;
            hand.h = 90;
            hand.label = "back;back;back";
            hand.opts = {"fan"};
            cairo_translate(cr, i < 2 ? 170 : -140, 60);
            styleHand(cr, hand);
        }
        cairo_restore(cr);
    }
}

using StyleFn = std::function<void(cairo_t*, const Item&)>;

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
    };
    return m;
}

} // namespace

void drawItem(cairo_t* cr, const Item& it) {
    auto f = styles().find(it.style);
    if (f == styles().end())
        throw std::runtime_error("line " + std::to_string(it.line) + ": unknown style '" + it.style + "'");
    cairo_save(cr);
    f->second(cr, it);
    cairo_restore(cr);
}

std::vector<std::string> styleNames() {
    std::vector<std::string> out;
    for (const auto& [k, v] : styles())
        out.push_back(k);
    return out;
}

} // namespace atlasgen
