// Gifts: the pictures of the table's presents and thrown things, and their clips.
#include "Drawers.h"
#include "Kit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace atlasgen::draw {

namespace {

// Draws the table gifts as still pictures and as clips. styleGiftClip turns the frame number into
// a time t from 0 to 1 and hands it to the clip for the kind; the clip cuts t into overlapping
// stretches with phase and works out the whole scene from them, so no frame depends on another.
// The still drawers are reused with pose arguments such as spin, bloom or squash. Random scatter
// restarts from a fixed seed on each call, which keeps a particle on its own path from frame to
// frame. Later shapes cover earlier ones, so drawing order matters.
double easeOutBack(double t) {
    // With t moved to -1..0, the cubic gives 0 at the start and 1 at the end but overshoots
    // between: at 0.6 the shifted t is -0.4 and the result is 1 + 0.16 * 0.62, about 1.1. That is
    // the bounce in the pop-ins.
    t = std::clamp(t, 0.0, 1.0) - 1;
    return 1 + t * t * (2.7 * t + 1.7);
}

// Progress of t through [a, b], clamped to [0, 1].
double phase(double t, double a, double b) {
    // The ends must differ, or this divides by zero. phase(0.4, 0.3, 0.5) is 0.5; before a it
    // stays 0 and after b it stays 1, so callers needn't test whether their stretch is running.
    return std::clamp((t - a) / (b - a), 0.0, 1.0);
}

// A four-pointed glint with a soft halo.
void glint(cairo_t* cr, double x, double y, double r, double alpha) {
    // The clips pass a twinkle that is often cut to 0, so invisible glints end here.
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
    fillVertical(cr, y - s / 2, y + s / 2, lighter(c, 0.35), c);
    cairo_new_path(cr);
    circle(cr, x - s * 0.2, y - s * 0.18, s * 0.1);
    // Scaled by the heart's own alpha so the shine fades along with it.
    setColor(cr, hex(0xffffff, 0.6 * c.a));
    cairo_fill(cr);
}

// An irregular splash outline around (cx, cy): n lobes, every other one thrown out as a spike.
void splashPath(cairo_t* cr, double cx, double cy, double r, int n, unsigned seedValue, double spikes) {
    Rand rnd(seedValue);
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n + rnd.next() * 0.2;
        // Odd points are pushed out by the spikes factor, even ones are not, so n should be even
        // for the lobes to alternate all the way round. Spikes of 0 still takes its random number,
        // so a splash can settle without its outline jumping.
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
        // Each curve runs from one edge midpoint to the next with both control points on the
        // vertex between. Neighbouring curves therefore meet along the same straight edge, which
        // leaves no corner. The last one ends at the midpoint where the first began.
        cairo_curve_to(cr, x0, y0, x0, y0, mx, my);
    }
    cairo_close_path(cr);
}

// A drip running down from (x, y): a rounded tongue of length len.
void dripPath(cairo_t* cr, double x, double y, double wid, double len) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - wid / 2, y);
    cairo_line_to(cr, x - wid * 0.35, y + len - wid * 0.5);
    // From pi down to 0 the negative arc passes pi/2, which is the bottom on a downward y axis;
    // cairo_arc would go over the top. With wid 10 and len 30 the tip is at y + 29.2.
    cairo_arc_negative(cr, x, y + len - wid * 0.5, wid * 0.42, M_PI, 0);
    cairo_line_to(cr, x + wid / 2, y);
    cairo_close_path(cr);
}

// The ring: a gold band seen at an angle (spin 1 facing, 0 edge on) with a cut diamond on top.
void drawRing(cairo_t* cr, double cx, double cy, double s, double spin = 1) {
    // Spin narrows the band but not the stone, and its sign makes no difference. At s 100 rx is 26
    // when facing and 3.12 edge on. The floor of 0.12 matters: scaling by 0 below would put the
    // cairo context into an error state.
    double h = s / 2, rx = h * 0.52 * std::max(0.12, std::fabs(spin)), ry = h * 0.5, by = cy + h * 0.28;
    double band = h * 0.16;
    // back of the band, in shade
    cairo_save(cr);
    cairo_translate(cr, cx, by);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    // The path survives the restore but the scaling does not, so the pen keeps an even width round
    // the ellipse. The other arcs of the band rely on the same order.
    cairo_restore(cr);
    setColor(cr, hex(0x9a6410));
    cairo_set_line_width(cr, band * 0.8);
    cairo_stroke(cr);
    // front of the band: bright gold with a highlight line
    cairo_save(cr);
    cairo_translate(cr, cx, by);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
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
    // The stone's widest line. The outline and the facet lines below repeat the same corner
    // points, so a change to one has to be made in the others.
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
    // The petal is added to the current path rather than replacing it, so a caller can gather
    // several and fill them once. The restore comes before any fill, so gradients are placed in
    // the caller's coordinates.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.3, -wid * 0.9, len * 1.05, -wid * 0.75, len, 0);
    cairo_curve_to(cr, len * 1.05, wid * 0.75, len * 0.3, wid * 0.9, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The rose: petals in rings around a rolled heart; bloom 0 is a closed bud, 1 open. Stem optional.
void drawRose(cairo_t* cr, double cx, double cy, double s, double bloom = 1, bool stem = true) {
    // At s 100 the head's radius R is 15.4 as a bud and 22 when open. With a stem the head moves
    // up by 0.3 of the half size to make room below.
    double h = s / 2, R = h * 0.44 * (0.7 + 0.3 * bloom), hy = cy - h * (stem ? 0.3 : 0);
    if (stem) {
        cairo_move_to(cr, cx, hy + R * 0.6);
        cairo_curve_to(cr, cx - h * 0.12, cy + h * 0.3, cx + h * 0.08, cy + h * 0.6, cx - h * 0.04,
                       cy + h * 0.95);
        setColor(cr, hex(0x2a7a30));
        cairo_set_line_width(cr, std::max(1.5, s * 0.045));
        cairo_stroke(cr);
        for (int sd = -1; sd <= 1; sd += 2) { // leaves
            double lx = cx + sd * h * 0.04, ly = cy + h * (sd < 0 ? 0.42 : 0.62);
            cairo_save(cr);
            cairo_translate(cr, lx, ly);
            // The leaf is drawn along the x axis; these angles turn the left one up and to the
            // left, the right one up and to the right.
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
        petalPath(cr, cx, hy + R * 0.5, M_PI / 2 + k * 0.7, R * 0.7, R * 0.16);
        setColor(cr, hex(0x2a8a30));
        cairo_fill(cr);
    }
    // outer petals open out with the bloom, inner ones stay cupped
    const Rgba deep = hex(0xa00c1c), mid = hex(0xd8202e), light = hex(0xff5a66);
    for (int k = 0; k < 5; ++k) {
        double a = -M_PI / 2 + k * 2 * M_PI / 5 + 0.3;
        // The length depends on bloom twice, here and through R: at s 100 a petal grows from 11.55
        // as a bud to 23.1 when open, twice as long.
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
    // The arc goes from just above the right end through the bottom to just above the left; the
    // curve then closes the rim across the top.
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
        // 3.2 pi is 1.6 turns, during which the radius grows from 0.05 to 0.38 of R. The 0.7 below
        // flattens the spiral as if seen from slightly above.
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
        // Adding the tower's x puts the flags out of step with one another.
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
        // Lights 0 leaves the window dark blue, 1 fully lit; the clip uses this to switch the
        // windows on gradually.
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
        cairo_rectangle(cr, cx - h * 0.7 + k * h * 0.2 + h * 0.02, wallTop - h * 0.1, h * 0.12, h * 0.1);
        setColor(cr, hex(0xe4d8f0));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x6a4a90));
        cairo_stroke(cr);
    }
    tower(cx - h * 0.58, h * 0.3, cy - h * 0.22, hex(0xe0508c));
    tower(cx + h * 0.58, h * 0.3, cy - h * 0.22, hex(0xe0508c));
    tower(cx, h * 0.4, cy - h * 0.42, hex(0x8a4fd0));
    // gate
    cairo_move_to(cr, cx - h * 0.16, ground);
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
    // A full squash scales by 1.35 across and 0.7 down, 0.945 of the area. The shift below offsets
    // the lost height: the bottom is at 0.78 of h under cy both unsquashed (0.12 + 0.66) and
    // squashed (0.32 + 0.462), so it flattens against a fixed base.
    double h = s / 2, sx = 1 + squash * 0.35, sy = 1 - squash * 0.3;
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
        // The five sepals gather in one path, flattened to 0.55 as if seen from the side, and are
        // filled together after the loop.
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
    cairo_move_to(cr, cx, cy - h * 0.85);
    // The lower control points lie further out than the upper, 0.7 against 0.62, which makes the
    // egg fuller at the bottom.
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
    splashPath(cr, cx, cy, r * grow, 14, seedValue, 0.25);
    fillRadial(cr, cx, cy - r * 0.2, r * 1.2, hex(0xffffff), hex(0xf0e6d0));
    setColor(cr, hex(0xc8b890, 0.8));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The yolk runs ahead of the white and reaches full size once grow passes about 0.77.
    double yr = r * 0.36 * std::min(1.0, grow * 1.3);
    circle(cr, cx + r * 0.05, cy - r * 0.05, yr);
    fillRadial(cr, cx - yr * 0.3, cy - yr * 0.4, yr * 1.4, hex(0xffe070), hex(0xf09010));
    setColor(cr, hex(0xc06a08, 0.8));
    cairo_stroke(cr);
    circle(cr, cx - yr * 0.3, cy - yr * 0.4, yr * 0.25);
    setColor(cr, hex(0xffffff, 0.75));
    cairo_fill(cr);
}

} // namespace

void drawGift(cairo_t* cr, const std::string& kind, double cx, double cy, double s) {
    // The drawers change line width, cap and source; saving here keeps that from the caller. A
    // kind that matches none of the names is drawn as an egg.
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
        // Leaves room inside the rim: on a 100 by 100 item the gift is 72 across with the button
        // and 90 without.
        s *= 0.8;
    }
    drawGift(cr, it.opt("kind", "egg"), it.w / 2, it.h / 2, s * 0.9);
}

namespace {

// The gift clips play once, 12 frames at 6 fps, over the target's head. Ring, rose and castle are
// presents: they pop in, come alive and sparkle; tomato and egg are thrown: they hit, burst and run.
void clipRing(cairo_t* cr, double t, double cx, double cy, double s) {
    // The overshoot carries through: at t 0.15 the ring is at about 1.07 of its size, and it
    // settles at 1 by t 0.25.
    double pop = 0.3 + 0.7 * easeOutBack(phase(t, 0, 0.25));
    // a warm halo that swells and pulses
    double halo = s * (0.36 + 0.06 * std::sin(t * 14)) * pop;
    circle(cr, cx, cy, halo);
    fillRadial(cr, cx, cy, halo, hex(0xfff0a0, 0.55), hex(0xfff0a0, 0));
    cairo_new_path(cr);
    // one and a half turns, slowing down
    double turn = 1 - std::pow(1 - phase(t, 0.05, 0.75), 2);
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
        // Twinkle times fade-in times fade-out; the offset by i keeps the glints out of step. Both
        // random numbers are taken even when the glint is invisible, so its distance and size hold
        // from frame to frame.
        double al = std::max(0.0, std::sin(t * 9 + i * 1.7)) * phase(t, 0.15, 0.3) * (1 - phase(t, 0.85, 1));
        glint(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.9, s * (0.035 + 0.03 * rnd.next()), al);
    }
    // The eighth power keeps the flash to the moments near facing: a spin of 0.9 gives 0.43, one
    // of 0.5 about 0.004. The 0.27 below matches the top of the stone, 0.72 of half the ring's
    // 0.74.
    double flash = std::pow(std::fabs(spin), 8) * phase(t, 0.2, 0.3);
    glint(cr, cx + s * 0.06, cy - s * 0.27 * pop, s * 0.13 * flash, flash);
    // hearts rising at the end
    for (int i = 0; i < 3; ++i) {
        // The hearts start at 0.45, 0.57 and 0.69 but all finish at 1, so the later ones rise
        // faster.
        double ht = phase(t, 0.45 + i * 0.12, 1);
        if (ht <= 0) continue;
        heartShape(cr, cx + (i - 1) * s * 0.22, cy + s * 0.3 - ht * s * 0.45, s * 0.1,
                   hex(0xff4a7a, 1 - ht * 0.8));
    }
}

void clipRose(cairo_t* cr, double t, double cx, double cy, double s) {
    double grow = 0.3 + 0.7 * easeOutBack(phase(t, 0, 0.3)), bloom = phase(t, 0.1, 0.55);
    cairo_save(cr);
    cairo_translate(cr, cx, cy + s * 0.05);
    // The sway dies away with 1 - t, leaving the rose upright on the last frame.
    cairo_rotate(cr, std::sin(t * 7) * 0.08 * (1 - t));
    cairo_scale(cr, grow, grow);
    drawRose(cr, 0, 0, s * 0.86, bloom);
    cairo_restore(cr);
    // petals drifting down, turning as they fall
    Rand rnd(8);
    for (int i = 0; i < 6; ++i) {
        double pt = phase(t, 0.4 + i * 0.07, 1);
        // Drawn before the test for petals still waiting, so a petal's number depends on its index
        // and not on the time.
        double x0 = cx + (rnd.next() - 0.5) * s * 0.5, fall = pt * s * 0.45;
        if (pt <= 0) continue;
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
    // Nothing before the start or after the end, so callers can pass phase directly. The square
    // root throws the sparks out quickly: at t 0.25 they are already halfway, while the sag,
    // growing with t squared, is still small.
    if (t <= 0 || t >= 1) return;
    double spread = std::sqrt(t);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6, d = r * spread;
        double x1 = x + std::cos(a) * d, y1 = y + std::sin(a) * d + t * t * r * 0.3;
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
    double rise = 1 - std::pow(1 - phase(t, 0, 0.4), 3);
    double ground = cy + s * 0.32;
    // the castle rises out of a cloud
    cairo_save(cr);
    // Hides whatever of the castle is below the ground line while it rises. The rectangle starts
    // at the origin and is 2 * s wide, so the castle must lie within that span. The clip is lifted
    // before the cloud, whose puffs straddle the line.
    cairo_rectangle(cr, 0, 0, s * 2, ground);
    cairo_clip(cr);
    drawCastle(cr, cx, cy + (1 - rise) * s * 0.55 + s * 0.02, s * 0.6, t * 12, phase(t, 0.35, 0.5));
    cairo_restore(cr);
    Rand rnd(4);
    for (int i = 0; i < 7; ++i) {
        double px = cx + (i - 3) * s * 0.09, pr = s * (0.07 + 0.03 * rnd.next()) * (1.1 - 0.3 * rise);
        circle(cr, px, ground + s * 0.01 * (i % 2), pr);
        fillRadial(cr, px, ground - pr * 0.4, pr * 1.2, hex(0xffffff, 0.95), hex(0xd8ccf0, 0.9));
        cairo_new_path(cr);
    }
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
    // Tied to 12 frames, where t is frame / 11: frames 0 and 1 are flight, frame 2 equals hit and
    // shows the squashed tomato, and frame 3, at 0.27, is past the 0.02 window and bursts. With
    // another frame count the squash may fall between two frames.
    const double hit = 2 / 11.0;
    if (t < hit) {
        double k = t / hit;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.6 + k * 0.6);
        // Size and turn run towards 0.55 and 0, the pose in which the impact is drawn.
        drawTomato(cr, 0, 0, s * (0.3 + 0.25 * k), 0);
        cairo_restore(cr);
        return;
    }
    double k = phase(t, hit, 1), fade = 1 - phase(t, 0.75, 1) * 0.6;
    if (t < hit + 0.02) {
        drawTomato(cr, cx, cy, s * 0.55, 1);
        return;
    }
    // The mess is gathered in a group and painted once with the fade, so overlapping pieces don't
    // show through one another as it fades to 0.4. The earlier returns come before the push, which
    // keeps push and pop paired.
    cairo_push_group(cr);
    // Opens fast and is complete at k 0.25. On frame 3 of 12, k is 1/9 and burst already about
    // 0.69.
    double burst = 1 - std::pow(1 - phase(k, 0, 0.25), 2);
    // juice flying out, falling
    Rand rnd(17);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6 + rnd.next() * 0.4, v = s * (0.25 + 0.22 * rnd.next());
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
        double a = seeds.next() * 2 * M_PI, d = seeds.next() * s * 0.15 * burst;
        ellipse(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.8, s * 0.014, s * 0.008, a);
        setColor(cr, hex(0xffe08a));
        cairo_fill(cr);
    }
    // drips running down
    const double dx[4] = {-0.14, -0.04, 0.08, 0.16}, dl[4] = {0.22, 0.32, 0.18, 0.26};
    for (int i = 0; i < 4; ++i) {
        double len = s * dl[i] * phase(k, 0.25 + i * 0.06, 1);
        // Shorter than one unit there is nothing to see yet; the drips start one after another.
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
        cairo_rotate(cr, a + k * 4);
        cairo_rectangle(cr, -s * 0.03, -s * 0.015, s * 0.06, s * 0.03);
        cairo_restore(cr);
        setColor(cr, hex(0xd8281a));
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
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
    // At 12 frames the crack lasts for frame 2 alone, where k is 0; frame 3 has k 1/9 and shows
    // the broken egg. The size 0.48 is the one the flight was growing towards.
    if (k < 0.1) { // the crack
        drawEgg(cr, cx, cy, s * 0.48);
        cairo_move_to(cr, cx - s * 0.12, cy - s * 0.02);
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
            double len = s * (0.1 * burst + dl[i] * phase(k, 0.3 + i * 0.08, 1));
            dripPath(cr, cx + s * dx[i], cy + s * 0.06, s * 0.05, len);
            setColor(cr, hex(0xfaf4e4));
            cairo_fill_preserve(cr);
            setColor(cr, hex(0xc8b890, 0.7));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        drawFriedEgg(cr, cx, cy + s * 0.02, s * 0.26, 0.4 + 0.6 * burst, 12);
        // shards of shell thrown out, falling and turning
        Rand shards(31);
        for (int i = 0; i < 6; ++i) {
            // The six shards fan out round straight up, 0.55 radians apart. They start at 0.6 of v
            // and fly out to 1.2, while the fall grows with the square of sk and wins towards the
            // end.
            double a = -M_PI / 2 + (i - 2.5) * 0.55 + shards.next() * 0.2,
                   v = s * (0.26 + 0.12 * shards.next());
            double sk = phase(k, 0.05, 1);
            cairo_save(cr);
            cairo_translate(cr, cx + std::cos(a) * v * (0.5 + 0.5 * sk) * 1.2,
                            cy + std::sin(a) * v * (0.5 + 0.5 * sk) * 0.7 + sk * sk * s * 0.55);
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
            // Every third drop, 0, 3 and 6, is yolk; the rest are white.
            setColor(cr, i % 3 ? hex(0xfff6e0) : hex(0xffc21a));
            cairo_fill(cr);
        }
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, fade);
}

} // namespace

void styleGiftClip(cairo_t* cr, const Item& it) {
    std::string kind = it.opt("kind", "egg");
    // The last frame lands on exactly 1, where the clips' stretches end. The max gives a
    // single-frame item t 0 in place of a division by zero.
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

} // namespace atlasgen::draw
