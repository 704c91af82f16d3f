// Backgrounds: the lobby's, the table's felt, the login's and the guide's.
#include "Drawers.h"
#include "Kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace atlasgen::draw {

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

namespace {

// Cloth: a fine twill of diagonal threads, thread-level speckle and a soft mottling, as a white or
// black overlay of low alpha to lay over the felt's colour; drawn for the rows y0 to h.
void clothOverlay(cairo_t* cr, double y0, double w, double h, unsigned seedValue) {
    int W = static_cast<int>(w), H = static_cast<int>(h), Y0 = static_cast<int>(y0);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H - Y0);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // mottling: a coarse random grid, interpolated
    const int cell = 48, gw = W / cell + 2, gh = H / cell + 2;
    std::vector<double> grid(static_cast<size_t>(gw * gh));
    Rand rnd(seedValue);
    for (double& g : grid)
        g = rnd.next() - 0.5;
    unsigned hs = seedValue * 2654435761u + 1;
    for (int y = Y0; y < H; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + (y - Y0) * stride);
        int gy = y / cell;
        double fy = (y % cell) / double(cell);
        fy = fy * fy * (3 - 2 * fy);
        for (int x = 0; x < W; ++x) {
            int gx = x / cell;
            double fx = (x % cell) / double(cell);
            fx = fx * fx * (3 - 2 * fx);
            double a = grid[gy * gw + gx], b = grid[gy * gw + gx + 1], c = grid[(gy + 1) * gw + gx],
                   d = grid[(gy + 1) * gw + gx + 1];
            double mottle = (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
            // twill: threads running down to the right, crossed by a finer weft
            int t = (x + 2 * y) % 6;
            double twill = (t < 3 ? 0.5 : -0.5) * ((y % 2) ? 0.7 : 1.0);
            hs = hs * 1664525u + 1013904223u;
            double speck = ((hs >> 9) & 0xff) / 255.0 - 0.5;
            double v = twill * 0.09 + speck * 0.08 + mottle * 0.07;
            uint32_t al = static_cast<uint32_t>(std::min(1.0, std::fabs(v)) * 255);
            row[x] = v > 0 ? (al << 24) | (al << 16) | (al << 8) | al : (al << 24);
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_set_source_surface(cr, s, 0, Y0);
    cairo_paint(cr);
    cairo_surface_destroy(s);
}

} // namespace

// The table: a padded leather rail around a cloth felt, lit from above.
void bgFelt(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    cairo_rectangle(cr, 0, 0, w, h);
    fillRadial(cr, w / 2, h / 2, w * 0.7, hex(0x5a1420), hex(0x1a0306));
    cairo_new_path(cr);
    for (int i = 0; i < 12; ++i)
        paisley(cr, (i % 6) * w / 5, (i / 6) * h, 60, hex(0xf5c84c, 0.05));
    double cx = w / 2, cy = h * 0.47, rx = w * 0.46, ry = h * 0.40;
    const double rail = 38; // the rail's width; the felt starts inside it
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
    const int bands = 20;
    for (int k = 0; k < bands; ++k) {
        double t = (k + 0.5) / bands;                           // 0 outer edge, 1 inner edge
        double prof = std::sin(t * M_PI);                       // the tube's roundness
        double shine = std::exp(-std::pow((t - 0.3) / 0.1, 2)); // the highlight line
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
    ovalSub(rx - rail, ry - rail);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, cy - ry, w, 2 * ry);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - ry, 0, cy + ry);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.85, 0.8, 0.16);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // stitching along both sides of the padding
    const double stitch[] = {5, 4};
    cairo_set_dash(cr, stitch, 2, 0);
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
    oval(rx - rail + 1, ry - rail + 1);
    setColor(cr, hex(0xffe9a0, 0.8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // table name in the felt
    TextStyle t;
    t.size = 64;
    t.color = hex(0xffffff, 0.07);
    drawText(cr, it.label.empty() ? "TEEN PATTI" : it.label, cx - 400, cy + ry * 0.25, 800, 90, t);
    for (int s = 1; s <= 4; ++s) {
        suitPath(cr, s, cx - 90 + (s - 1) * 60, cy + ry * 0.2, 34);
        setColor(cr, hex(0xffffff, 0.06));
        cairo_fill(cr);
    }
}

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
    // A table edge along the bottom, with chips on the login picture. The edge lies above the
    // module's loading text (y 694 to 738) and bar (740 to 790) on the start picture, and at the
    // same height on the login picture, so the change from the one to the other does not move it.
    double edge = h * 0.735;
    cairo_rectangle(cr, 0, edge, w, h - edge);
    fillVertical(cr, edge, h, hex(0x0e5a32), hex(0x062a16));
    cairo_save(cr);
    cairo_clip(cr);
    clothOverlay(cr, edge, w, h, 5);
    cairo_rectangle(cr, 0, edge, w, 24);
    fillVertical(cr, edge, edge + 24, hex(0, 0.35), hex(0, 0));
    cairo_new_path(cr);
    cairo_restore(cr);
    cairo_move_to(cr, 0, edge);
    cairo_line_to(cr, w, edge);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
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
    // The title in the lobby's gold word art, dark-rimmed so it reads on the red, high on the
    // picture: the guide's speech bubble begins at y 150.
    drawText(cr, it.label, 0, it.h * 0.035, it.w, 90, goldStyle(56));
}

} // namespace atlasgen::draw
