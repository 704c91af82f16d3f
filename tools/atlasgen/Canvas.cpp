/*
 * Turns colours, shapes and strings into cairo paths and paint for the texture styles. The shape
 * helpers add a path and leave painting to the caller. The gradient fills paint that path but keep
 * it, so a caller can stroke a rim along it or must clear it with cairo_new_path. drawText asks
 * makeLayout for a Pango layout, retries at smaller sizes until the text fits its box, then paints
 * shadow, outline and face from the one layout it kept.
 */
#include "Canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace atlasgen {

// Splits the packed value into channels from 0 to 1: 0xf5c84c gives 245, 200 and 76 over 255,
// about 0.96, 0.78 and 0.30. Bits above the low 24 are ignored, so alpha comes only from the
// argument.
Rgba hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

// Linear in the four channels, alpha included; t is not clamped, so values outside 0 to 1
// overshoot the two colours.
Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Scales towards black: f 0 changes nothing, f 1 gives black, and alpha stays as it was.
Rgba darker(Rgba c, double f) {
    return {c.r * (1 - f), c.g * (1 - f), c.b * (1 - f), c.a};
}
Rgba lighter(Rgba c, double f) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}

void setColor(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs cross: a 40 by 10 box asked
    // for 24 gets 5. A negative radius becomes 0.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// The gradient runs between y0 and y1 whatever the path's own height; beyond those rows cairo
// carries on the end colours.
void fillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the source, so this releases only the one taken at
    // creation.
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgba inner, Rgba outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// Places 2 * points vertices, alternately at rOut and rIn, M_PI / points apart: five points give
// ten vertices 36 degrees apart. The first lies at angle rot on the outer radius.
void star(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2) ? rIn : rOut;
        double a = rot + i * M_PI / points;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

bool suitIsRed(int suit) {
    return suit == 2 || suit == 4;
}

// Appends to the current path without painting. Any suit other than 2, 3 or 4 takes the spade
// branch, so a bad number still yields a shape.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double s) {
    double h = s / 2;
    cairo_new_sub_path(cr);
    switch (suit) {
    case 2: // heart
        cairo_move_to(cr, cx, cy + h);
        cairo_curve_to(cr, cx - 1.15 * h, cy + 0.05 * h, cx - 1.05 * h, cy - 1.05 * h, cx, cy - 0.45 * h);
        cairo_curve_to(cr, cx + 1.05 * h, cy - 1.05 * h, cx + 1.15 * h, cy + 0.05 * h, cx, cy + h);
        cairo_close_path(cr);
        break;
    case 4: // diamond
        cairo_move_to(cr, cx, cy - h);
        cairo_curve_to(cr, cx + 0.35 * h, cy - 0.45 * h, cx + 0.5 * h, cy - 0.2 * h, cx + 0.72 * h, cy);
        cairo_curve_to(cr, cx + 0.5 * h, cy + 0.2 * h, cx + 0.35 * h, cy + 0.45 * h, cx, cy + h);
        cairo_curve_to(cr, cx - 0.35 * h, cy + 0.45 * h, cx - 0.5 * h, cy + 0.2 * h, cx - 0.72 * h, cy);
        cairo_curve_to(cr, cx - 0.5 * h, cy - 0.2 * h, cx - 0.35 * h, cy - 0.45 * h, cx, cy - h);
        cairo_close_path(cr);
        break;
    case 3: { // club: three lobes and a stem
        double r = 0.34 * h;
        cairo_arc(cr, cx, cy - 0.5 * h, r, 0, 2 * M_PI);
        // cairo_arc draws a line from the current point to its start, so the lobes need separate
        // sub-paths.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx - 0.5 * h, cy + 0.05 * h, r, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + 0.5 * h, cy + 0.05 * h, r, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy - 0.1 * h, r * 0.8, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - 0.08 * h, cy);
        cairo_curve_to(cr, cx - 0.1 * h, cy + 0.6 * h, cx - 0.3 * h, cy + 0.9 * h, cx - 0.45 * h, cy + h);
        cairo_line_to(cr, cx + 0.45 * h, cy + h);
        cairo_curve_to(cr, cx + 0.3 * h, cy + 0.9 * h, cx + 0.1 * h, cy + 0.6 * h, cx + 0.08 * h, cy);
        cairo_close_path(cr);
        break;
    }
    default: // spade: an upside-down heart and a stem
        cairo_move_to(cr, cx, cy - h);
        cairo_curve_to(cr, cx - 1.2 * h, cy - 0.1 * h, cx - 1.0 * h, cy + 0.85 * h, cx - 0.05 * h,
                       cy + 0.35 * h);
        cairo_curve_to(cr, cx - 0.1 * h, cy + 0.7 * h, cx - 0.3 * h, cy + 0.9 * h, cx - 0.45 * h, cy + h);
        cairo_line_to(cr, cx + 0.45 * h, cy + h);
        cairo_curve_to(cr, cx + 0.3 * h, cy + 0.9 * h, cx + 0.1 * h, cy + 0.7 * h, cx + 0.05 * h,
                       cy + 0.35 * h);
        cairo_curve_to(cr, cx + 1.0 * h, cy + 0.85 * h, cx + 1.2 * h, cy - 0.1 * h, cx, cy - h);
        cairo_close_path(cr);
        break;
    }
}

namespace {

// Returns a layout the caller owns and must release with g_object_unref.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, double size, const TextStyle& st,
                        double width) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, st.family);
    pango_font_description_set_weight(fd, st.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in device units, not points, so the result does not depend on a font
    // resolution.
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_text(layout, text.c_str(), -1);
    if (st.tracking != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(
            attrs, pango_attr_letter_spacing_new(static_cast<int>(st.tracking * size * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_alignment(layout, st.align < 0   ? PANGO_ALIGN_LEFT
                                       : st.align > 0 ? PANGO_ALIGN_RIGHT
                                                      : PANGO_ALIGN_CENTER);
    return layout;
}

} // namespace

void drawText(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
              const TextStyle& st) {
    if (text.empty() || w <= 2 || h <= 2) return;
    double size = st.size;
    PangoLayout* layout = nullptr;
    PangoRectangle ink{}, logical{};
    // With squeeze 0.68 a box 100 wide is laid out at about 147 and scaled back to 100 when drawn.
    double sq = std::clamp(st.squeeze, 0.2, 1.0), lw = w / sq; // laid out wide, drawn narrowed
    for (;;) {
        layout = makeLayout(cr, text, size, st, lw);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        // the outline is stroked outside the glyphs: it must fit too
        double rim = st.outline.a > 0 ? st.outlineWidth : 0;
        // Because the layout has a width, a word that is too long shows up as a wrapped line,
        // which counts as a misfit unless wrapping is allowed.
        bool fits = logical.height <= h && logical.width + 2 * rim <= lw &&
                    (st.wrap || !pango_layout_is_wrapped(layout));
        // Text that still does not fit at size 6 or below is drawn anyway. The loop leaves with
        // the last layout alive; rejected ones are released before the next try.
        if (fits || size <= 6 || !st.shrink) break;
        g_object_unref(layout);
        size *= 0.92;
    }
    double ty = y + (h - logical.height) / 2.0;
    cairo_save(cr);
    // The layout was made under the caller's transform; narrowing only the drawing keeps its metrics.
    cairo_translate(cr, x, 0);
    cairo_scale(cr, sq, 1);
    x = 0;
    if (st.shadow.a > 0) {
        cairo_move_to(cr, x, ty + std::max(1.0, size * 0.06));
        pango_cairo_layout_path(cr, layout);
        setColor(cr, st.shadow);
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, ty);
    pango_cairo_layout_path(cr, layout);
    if (st.outline.a > 0 && st.outlineWidth > 0) {
        setColor(cr, st.outline);
        // The stroke straddles the glyph edge and the face painted next covers its inner half, so
        // doubling the width leaves outlineWidth visible.
        cairo_set_line_width(cr, st.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    if (st.gradient) {
        fillVertical(cr, ty + logical.y, ty + logical.y + logical.height, st.color, st.color2);
    } else {
        setColor(cr, st.color);
        cairo_fill_preserve(cr);
    }
    // The path is not part of cairo's saved state, so without this the glyphs would leak into the
    // caller's next fill.
    cairo_new_path(cr);
    cairo_restore(cr);
    g_object_unref(layout);
}

} // namespace atlasgen
