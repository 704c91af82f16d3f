// Frames and effects: spinners, countdowns, the logo, glows, rings, bars, badges, bolts, bubbles, marks.
#include "Drawers.h"
#include "Kit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace atlasgen::draw {

// Draws one frame of a manifest item into the given cairo context, placing shapes by the item's
// width and height and varying them by its options and label. The spinner, countdown and shine
// also turn frame and frames into progress; the other styles ignore them. drawLogo serves both the
// plain logo and the shine, which uses the logo's shape as a mask. No style here keeps state of
// its own between calls. The gradient fills leave the path in place, so a following stroke
// outlines the same shape, and cairo_new_path drops it where no outline is wanted.
void styleSpinner(cairo_t* cr, const Item& it) {
    double cx = it.w / 2, cy = it.h / 2, r = std::min(it.w, it.h) * 0.36;
    int n = 12;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n - M_PI / 2;
        // Age counts how far dot i trails the bright head. At frame 3 of 12 the head is dot 3: it
        // has age 0 and t 1, dot 2 has age 1 and t 11/12, and dot 4, just ahead, wraps to age 11
        // and t 1/12. Adding n keeps the modulo from going negative while frame is below frames.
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
    // The two ramps meet at yellow when left is 0.5, so the colour doesn't jump. At 0.75 the first
    // is halfway between yellow and green; at 0.25 the second is halfway between red and yellow.
    Rgba c = left > 0.5 ? mix(hex(0xf0d030), hex(0x30d060), (left - 0.5) * 2)
                        : mix(hex(0xe02020), hex(0xf0d030), left * 2);
    circle(cr, cx, cy, r);
    setColor(cr, hex(0, 0.35));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // The last frame shows the bare track: with a round cap, even an arc of no length would leave
    // a dot at the top.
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
    // The logo gets a surface of its own because just its alpha is wanted: cairo_mask_surface lets
    // light through where the logo has paint. Shifting by off and narrowing by the same amount
    // fits it to the space right of the offset. Both ways out must destroy the mask.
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
    // Frame 0 is spent on resting, so the sweep spans the frames after it: of 12, frame 1 gives 0
    // and frame 11 gives 1. On an item 446 wide with offset 46, the band's middle goes from 62 to
    // 430.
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
            // Sixteen wedges, 22.5 degrees apart and 9 wide. The radial fill keeps the path, so it
            // is cleared after each wedge; otherwise the earlier ones would be filled again and
            // grow brighter.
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
    // Scaling a unit circle makes the gradient elliptical too: on a 200 by 100 item the glow fades
    // out 100 to the sides and 50 up and down.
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
    // The stroke is centred half its width inside r, so the band covers r - lw to r. With r 100
    // the default lw is 9, the line runs at 95.5 and the thin dark edge at 91.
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
    // The corner radius is half the shorter side of the inset box, so a 40 by 40 item becomes a
    // disc and a 60 by 40 one a pill, whose label keeps 12 clear at either end.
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
        // The tails go down first so that the disc covers their tops. The disc then shrinks and
        // moves up to leave them showing: on a 106 by 106 item r goes from 50 to 39 and cy from 53
        // to 42.4.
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
    // Back to front, red, orange and yellow, scaled 1, 0.75 and 0.5, so the outer flames show
    // behind the inner ones. The seed is fixed and the numbers are taken in loop order; an extra
    // draw would reshape the flames after it.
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
    ellipse(cr, w / 2, h * 0.93, w * 0.48, h * 0.06);
    setColor(cr, hex(0xfff0a0, 0.8));
    cairo_fill(cr);
}

// A bolt (two strokes, a blue glow round a white core). By default it runs down the whole picture;
// `from=` and `to=` (fractions of the width) and `end=` (of the height) make it strike from the top
// edge at `from` down to (`to`, `end`), wandering no further than 20 beside that line.
void styleLightning(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    Rand rnd(static_cast<unsigned>(seed(it.name) * 1000));
    // Aiming hangs on `from` alone: without it `to` has no effect, while `end` still shortens the
    // bolt.
    const bool aimed = !it.opt("from").empty();
    const double x0 = it.num("from", 0.5) * w, x1 = it.num("to", 0.5) * w, y1 = it.num("end", 1) * h;
    // An aimed bolt comes out of the air: it fades in over its first rows.
    if (aimed) cairo_push_group(cr);
    for (int pass = 0; pass < 2; ++pass) {
        double x = aimed ? x0 + (pass ? 8 : -8) : w * (0.3 + 0.4 * rnd.next()), y = 0;
        cairo_move_to(cr, x, y);
        while (y < y1) {
            // The min lands the last step exactly on y1, which ends the loop and lets the test
            // below put the tip on x1. Halfway down from x0 100 to x1 200 the line is at 150, so x
            // may lie from 130 to 170.
            y = std::min(y1, y + h * (0.06 + 0.06 * rnd.next()));
            if (aimed) {
                double line = x0 + (x1 - x0) * (y / y1);
                x = std::clamp(x + (rnd.next() - 0.5) * 30, line - 20, line + 20);
                if (y >= y1) x = x1;
            } else {
                x += (rnd.next() - 0.5) * w * 0.35;
            }
            // Keeps the glow, 5 to either side of the path, inside the picture; an aimed end
            // closer than 6 to the edge is pulled in too. std::clamp needs its low bound no higher
            // than its high one, so the picture must be at least 12 wide.
            x = std::clamp(x, 6.0, w - 6);
            cairo_line_to(cr, x, y);
        }
        setColor(cr, hex(0x7ab8ff, 0.5));
        cairo_set_line_width(cr, 10);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xffffff));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    if (aimed) {
        cairo_pop_group_to_source(cr);
        // Both strokes were collected in a group so that they fade as one. The mask's alpha climbs
        // from 0 at the top to 1 at 35% of y1 and stays 1 below. The push and this pop must hang
        // on the same condition.
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, y1 * 0.35);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 1);
        cairo_mask(cr, fade);
        cairo_pattern_destroy(fade);
    }
}

void styleBubble(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, tail = h * 0.18;
    // The tail takes the bottom 0.18 of the height and overlaps the box by 1. At height 200 the
    // box ends at 161, the tail's tip is at 198 and the label stays between 10 and 148.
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
        // The shape is laid out pointing down; this flip sends y to h - y for the upward one. The
        // gradient flips with it, so the tip is orange either way.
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

} // namespace atlasgen::draw
