// Simple line icons and pictograms, drawn centred at (cx, cy) within a square of side s.
#include "Kit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace atlasgen::draw {

// The girl's open eye: white, iris, pupil and a glint; the login picture and its blink clip share it.
void openEye(cairo_t* cr, double ex, double ey) {
    // Sizes here are fixed units, not fractions of a side, so the eye scales only through the
    // transform set on cr. The layers are painted back to front, and the source colour is left
    // white on return because nothing is saved or restored.
    ellipse(cr, ex, ey, 10, 6);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    circle(cr, ex, ey, 4.6);
    setColor(cr, hex(0x4a2a10));
    cairo_fill(cr);
    circle(cr, ex, ey, 2.2);
    setColor(cr, hex(0x0a0505));
    cairo_fill(cr);
    // The glint sits up and to the right, since y grows downwards. Its centre is about 2.1 from
    // the eye's centre, so it straddles the pupil's edge (2.2) yet ends near 3.2, well inside the
    // iris (4.6).
    circle(cr, ex + 1.5, ey - 1.5, 1.1);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
}

namespace {

// A tiger's face, front on: ears, flared cheeks, stripes, a white muzzle, amber eyes with slit pupils.
void drawTiger(cairo_t* cr, double cx, double cy, double s) {
    // Coordinates below are multiples of the half side h, so the face spans roughly cx ± h and cy
    // ± h. The outline has a floor of 1.2, which applies until s passes about 67; at s = 100, h is
    // 50 and lw is 1.8.
    double h = s / 2, lw = std::max(1.2, s * 0.018);
    const Rgba ink = hex(0x2a1206), orange = hex(0xf28a1e), cream = hex(0xfff6e6);
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // sd is -1 for the left side and +1 for the right, a mirroring used throughout this function.
    // Ears go first so that the head, painted next, hides their lower parts.
    for (int sd = -1; sd <= 1; sd += 2) { // ears
        circle(cr, cx + sd * h * 0.6, cy - h * 0.58, h * 0.26);
        // The stroke that follows outlines this same circle, so it relies on fillRadial leaving
        // the path in place, unlike cairo_fill.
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
        // The lambda only builds the outline and paints nothing, because the same shape is needed
        // three times: to fill, to clip and to stroke. It runs clockwise from the top centre, and
        // its left half mirrors the right. The widest tufts reach 0.98h, just inside the square.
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
    // Drops the head path that fillRadial leaves behind.
    cairo_new_path(cr);
    // A clip can only be narrowed, never widened, so this inner save is what lets the markings be
    // confined to the head and the clip removed again afterwards.
    cairo_save(cr);
    head();
    cairo_clip(cr);
    // white cheeks and brows
    for (int sd = -1; sd <= 1; sd += 2) {
        // The cheek patch runs out to 0.92h, while the head's edge at that height is about 0.875h,
        // so the clip trims it to the tufted outline.
        ellipse(cr, cx + sd * h * 0.5, cy + h * 0.32, h * 0.42, h * 0.3);
        setColor(cr, cream);
        cairo_fill(cr);
        // The brow patch reuses the cream set for the cheek.
        ellipse(cr, cx + sd * h * 0.3, cy - h * 0.28, h * 0.16, h * 0.08);
        cairo_fill(cr);
    }
    // stripes: three on the brow, three on each cheek
    setColor(cr, ink);
    auto stripe = [&](double x0, double y0, double x1, double y1, double wid) {
        // (nx, ny) is the normal to the stripe scaled to wid, so wid is half the width at the
        // base. For the middle brow stripe dx is 0, which gives nx = -0.07h and ny = 0, a base
        // 0.14h wide. The two end points must differ, or len is zero and the division fails.
        double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy), nx = -dy / len * wid,
               ny = dx / len * wid;
        cairo_move_to(cr, x0 + nx, y0 + ny);
        // The second control point coincides with the end point, which draws both sides into a
        // sharp tip at (x1, y1). Halfway along, the control points still hold 0.8 of the base
        // offset, so the stripe bulges before it tapers. The fill uses whatever colour is current,
        // here the ink set before the lambda.
        cairo_curve_to(cr, x0 + dx * 0.5 + nx * 0.8, y0 + dy * 0.5 + ny * 0.8, x1, y1, x1, y1);
        cairo_curve_to(cr, x1, y1, x0 + dx * 0.5 - nx * 0.8, y0 + dy * 0.5 - ny * 0.8, x0 - nx, y0 - ny);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    // The base starts at 0.75h above the centre, beyond the crown of the head at 0.72h, so the
    // clip cuts it flush with the outline.
    stripe(cx, cy - h * 0.75, cx, cy - h * 0.38, h * 0.07);
    for (int sd = -1; sd <= 1; sd += 2) {
        stripe(cx + sd * h * 0.22, cy - h * 0.74, cx + sd * h * 0.12, cy - h * 0.45, h * 0.05);
        for (int k = 0; k < 3; ++k) {
            // The three cheek rows sit at -0.08h, 0.09h and 0.26h from the centre. Each stripe
            // starts outside the head at 1.0h and points inwards, with the tips at 0.58h, 0.56h
            // and 0.54h.
            double y = cy - h * 0.08 + k * h * 0.17;
            stripe(cx + sd * h * 1.0, y - h * 0.02, cx + sd * h * (0.58 - k * 0.02), y + h * 0.06, h * 0.055);
        }
    }
    // Removes the clip before the outline is drawn; otherwise the outer half of the stroke would
    // be cut off.
    cairo_restore(cr);
    // cairo_clip consumed the earlier path, so the outline has to be built again. Stroking it now
    // also puts it over the ends of the patches and stripes.
    head();
    setColor(cr, ink);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // muzzle
    for (int sd = -1; sd <= 1; sd += 2) {
        // Each half is offset by 0.16h but is 0.22h wide from its centre, so the two overlap in
        // the middle and read as one muzzle.
        ellipse(cr, cx + sd * h * 0.16, cy + h * 0.38, h * 0.22, h * 0.17);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
        for (int k = 0; k < 3; ++k) {
            // Whisker dots step outwards at 0.12h, 0.20h and 0.28h, with the middle one 0.05h
            // lower because k % 2 is 1 only for k = 1.
            circle(cr, cx + sd * h * (0.12 + 0.08 * k), cy + h * (0.34 + 0.05 * (k % 2)), h * 0.018);
            setColor(cr, hex(0x6a3a1a));
            cairo_fill(cr);
        }
    }
    // eyes: amber almonds, slit pupils, a glint
    for (int sd = -1; sd <= 1; sd += 2) {
        // Both eyes use the same almond shape, shifted to their own centre; only that centre and
        // the glint depend on sd.
        double ex = cx + sd * h * 0.3, ey = cy - h * 0.08;
        cairo_move_to(cr, ex - h * 0.16, ey + sd * 0 + h * 0.01);
        cairo_curve_to(cr, ex - h * 0.08, ey - h * 0.12, ex + h * 0.08, ey - h * 0.1, ex + h * 0.16, ey);
        cairo_curve_to(cr, ex + h * 0.08, ey + h * 0.09, ex - h * 0.08, ey + h * 0.09, ex - h * 0.16,
                       ey + h * 0.01);
        cairo_close_path(cr);
        // As with the ears, the path has to survive this fill for the stroke below to outline the
        // almond.
        fillRadial(cr, ex, ey, h * 0.16, hex(0xfff070), hex(0xd89a10));
        setColor(cr, ink);
        cairo_set_line_width(cr, lw * 1.2);
        cairo_stroke(cr);
        ellipse(cr, ex, ey - h * 0.005, h * 0.03, h * 0.075);
        setColor(cr, ink);
        cairo_fill(cr);
        // Subtracting sd moves each glint towards the nose: left in the right eye, right in the
        // left eye.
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
    // The gradient runs over the nose's own extent, 0.12h to 0.3h, so both end colours fall within
    // the shape.
    fillVertical(cr, cy + h * 0.12, cy + h * 0.3, hex(0xe07a70), hex(0xa03a34));
    setColor(cr, ink);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // The mouth starts at the tip of the nose, drops to 0.4h and curls left. The second move_to
    // returns to that fork for the right curl, so one stroke paints both. It has to come after the
    // white muzzle, which would cover it.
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
            // Whiskers fan out: their roots are 0.05h apart, but their ends lie at 0.30h, 0.44h
            // and 0.58h below the centre. They are drawn without a clip, so they can run past the
            // cheeks to 0.95h.
            cairo_move_to(cr, cx + sd * h * 0.34, cy + h * (0.36 + 0.05 * k));
            cairo_curve_to(cr, cx + sd * h * 0.6, cy + h * (0.3 + 0.07 * k), cx + sd * h * 0.8,
                           cy + h * (0.3 + 0.1 * k), cx + sd * h * 0.95, cy + h * (0.3 + 0.14 * k));
            setColor(cr, hex(0xffffff, 0.85));
            cairo_set_line_width(cr, std::max(0.8, lw * 0.6));
            cairo_stroke(cr);
        }
    cairo_restore(cr);
}

} // namespace

// Draws the icon named by kind in a square of side s centred on (cx, cy), choosing the branch by
// string comparison; an unknown name gives a plain disc. Simple icons are painted in c, while
// pictograms such as the coin, gem, gift, wheel and tiger bring their own colours and ignore it.
// Colour, line and operator changes are undone on exit, but cairo_save does not cover the path, so
// the caller should arrive with an empty one: several branches begin with a bare move_to and would
// paint leftovers too.
void glyph(cairo_t* cr, const std::string& kind, double cx, double cy, double s, Rgba c) {
    cairo_save(cr);
    setColor(cr, c);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // h is the half side, the unit for the coordinates below. The base line width never falls
    // under 2, which matters for s below about 18; at s = 40, h is 20 and lw is 4.4. Branches that
    // need a heavier or finer line override the width before stroking.
    double h = s / 2, lw = std::max(2.0, s * 0.11);
    cairo_set_line_width(cr, lw);
    if (kind == "close") {
        cairo_move_to(cr, cx - h * 0.55, cy - h * 0.55);
        cairo_line_to(cr, cx + h * 0.55, cy + h * 0.55);
        cairo_move_to(cr, cx + h * 0.55, cy - h * 0.55);
        cairo_line_to(cr, cx - h * 0.55, cy + h * 0.55);
        // Cairo reads the width when it strokes, so setting it after the path is built still
        // affects both bars.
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
        // The gradient's centre is moved up and left of the coin's, which makes the coin look lit
        // from that side.
        fillRadial(cr, cx - h * 0.3, cy - h * 0.3, h * 1.3, hex(0xfff2a0), hex(0xd08a1c));
        cairo_new_path(cr);
        circle(cr, cx, cy, h * 0.9);
        setColor(cr, hex(0x8a5410));
        // This width also serves the inner ring below, as nothing resets it in between. The floor
        // of 1.5 applies up to s = 30.
        cairo_set_line_width(cr, std::max(1.5, s * 0.05));
        cairo_stroke(cr);
        circle(cr, cx, cy, h * 0.66);
        setColor(cr, hex(0xb87a18, 0.9));
        cairo_stroke(cr);
        TextStyle t;
        t.size = s * 0.62;
        t.color = hex(0x9a5c10);
        // The text box is exactly the icon's square, given by its top left corner and its size.
        drawText(cr, "₹", cx - h, cy - h, s, s, t);
    } else if (kind == "rupee") { // the currency mark alone, in the icon's colour
        TextStyle t;
        t.size = s * 0.9;
        t.color = c;
        t.shadow = hex(0, 0.35);
        // The box is twice as wide as the icon but still centred on cx, so the mark is not held to
        // the square's width.
        drawText(cr, "₹", cx - s, cy - h, 2 * s, s, t);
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
        // The path must outlive this fill, since the dark edge is stroked from it.
        fillVertical(cr, cy - h, cy + h, hex(0xb8f4ff), hex(0x1e88c8));
        setColor(cr, hex(0x0c4a78));
        cairo_set_line_width(cr, std::max(1.5, s * 0.04));
        cairo_stroke(cr);
        // Facet lines are stroked last, over the gradient and the edge, with the width still set
        // for the edge. One line crosses at the widest level, and the other is a V down to the
        // bottom point.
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
        // Keeps the circle so the same path can be stroked as the rim in the caller's colour.
        cairo_fill_preserve(cr);
        setColor(cr, c);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - h * 0.5);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + h * 0.35, cy + h * 0.15);
        cairo_stroke(cr);
    } else if (kind == "gear") {
        // The teeth are an eight-pointed star with shallow notches: the inner radius is 0.68h
        // against an outer 0.9h.
        star(cr, cx, cy, h * 0.9, h * 0.68, 8, 0);
        cairo_fill(cr);
        circle(cr, cx, cy, h * 0.3);
        // CLEAR makes the hub truly transparent instead of painting a colour over it. It also
        // erases anything already on the target there, so a gear drawn straight onto a background
        // cuts a hole through it. The restore at the end brings the normal operator back.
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
        // A solid band over the top 0.4h of the frame forms the header.
        cairo_rectangle(cr, cx - h * 0.75, cy - h * 0.6, h * 1.5, h * 0.4);
        cairo_fill(cr);
        // The two rings cross the top edge at -0.6h. Their lower ends merge into the header band,
        // which has the same colour, so only the upper parts stand out.
        cairo_move_to(cr, cx - h * 0.4, cy - h * 0.85);
        cairo_line_to(cr, cx - h * 0.4, cy - h * 0.45);
        cairo_move_to(cr, cx + h * 0.4, cy - h * 0.85);
        cairo_line_to(cr, cx + h * 0.4, cy - h * 0.45);
        cairo_stroke(cr);
        // The tick is half size and set 0.25h low, to sit in the open area below the header.
        glyph(cr, "check", cx, cy + h * 0.25, s * 0.5, c);
    } else if (kind == "bag") {
        roundedRect(cr, cx - h * 0.7, cy - h * 0.35, h * 1.4, h * 1.15, h * 0.15);
        cairo_fill(cr);
        // With y pointing down, an arc from π to 2π passes over the top, so the handle rises from
        // the bag's upper edge. The same angles give the shoulders of the people icons below.
        cairo_arc(cr, cx, cy - h * 0.35, h * 0.38, M_PI, 2 * M_PI);
        cairo_stroke(cr);
    } else if (kind == "trophy") {
        cairo_move_to(cr, cx - h * 0.55, cy - h * 0.75);
        cairo_line_to(cr, cx + h * 0.55, cy - h * 0.75);
        cairo_curve_to(cr, cx + h * 0.55, cy + h * 0.1, cx + h * 0.2, cy + h * 0.25, cx, cy + h * 0.25);
        cairo_curve_to(cr, cx - h * 0.2, cy + h * 0.25, cx - h * 0.55, cy + h * 0.1, cx - h * 0.55,
                       cy - h * 0.75);
        cairo_fill(cr);
        // Each handle is stroked on its own, because cairo_arc joins an existing current point to
        // the arc's start with a straight line, and that line would cross the cup.
        cairo_arc(cr, cx - h * 0.55, cy - h * 0.4, h * 0.25, M_PI * 0.5, M_PI * 1.5);
        cairo_stroke(cr);
        cairo_arc(cr, cx + h * 0.55, cy - h * 0.4, h * 0.25, -M_PI * 0.5, M_PI * 0.5);
        cairo_stroke(cr);
        // The stem starts at 0.2h, slightly inside the cup that ends at 0.25h, and meets the base
        // at 0.6h, so no gap shows between the parts.
        cairo_rectangle(cr, cx - h * 0.1, cy + h * 0.2, h * 0.2, h * 0.4);
        cairo_rectangle(cr, cx - h * 0.45, cy + h * 0.6, h * 0.9, h * 0.2);
        cairo_fill(cr);
    } else if (kind == "scroll") {
        roundedRect(cr, cx - h * 0.6, cy - h * 0.75, h * 1.2, h * 1.5, h * 0.12);
        cairo_stroke(cr);
        // Three text lines at -0.35h, 0 and 0.35h, gathered as separate subpaths and painted by
        // one stroke.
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
        // The clapper's top is at 0.46h, right under the rim at 0.45h.
        circle(cr, cx, cy + h * 0.62, h * 0.16);
        cairo_fill(cr);
    } else if (kind == "friends") {
        circle(cr, cx - h * 0.3, cy - h * 0.35, h * 0.28);
        circle(cr, cx + h * 0.35, cy - h * 0.3, h * 0.24);
        cairo_fill(cr);
        cairo_arc(cr, cx - h * 0.3, cy + h * 0.55, h * 0.5, M_PI, 2 * M_PI);
        // cairo_arc links the first shoulder's end to this one's start, but both lie on the
        // baseline at 0.55h, so the link adds no area to the fill.
        cairo_arc(cr, cx + h * 0.38, cy + h * 0.55, h * 0.42, M_PI, 2 * M_PI);
        cairo_fill(cr);
    } else if (kind == "person") {
        circle(cr, cx, cy - h * 0.35, h * 0.35);
        cairo_fill(cr);
        // The shoulders peak at 0.05h while the head ends at 0, which leaves a thin gap between
        // them.
        cairo_arc(cr, cx, cy + h * 0.75, h * 0.7, M_PI, 2 * M_PI);
        cairo_fill(cr);
    } else if (kind == "search") {
        circle(cr, cx - h * 0.15, cy - h * 0.15, h * 0.45);
        cairo_stroke(cr);
        // The handle starts at 0.2h on the diagonal. The lens rim crosses that diagonal at about
        // 0.17h, so the thick strokes meet without the handle entering the glass.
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
        // Names a font family instead of taking the TextStyle default, so the shape of the letter
        // does not follow that default. The text box is also 0.05h lower than the icon's square.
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
        // The ribbon is painted after the box and lid so it crosses both, from the lid's top at
        // -0.45h to the box's bottom at 0.75h. Its gold stays current for the two bow loops.
        cairo_rectangle(cr, cx - h * 0.12, cy - h * 0.45, h * 0.24, h * 1.2);
        cairo_fill(cr);
        cairo_set_line_width(cr, lw);
        // The loops are stroked one at a time; in a single path a straight line would connect
        // them.
        cairo_arc(cr, cx - h * 0.3, cy - h * 0.6, h * 0.22, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, cx + h * 0.3, cy - h * 0.6, h * 0.22, 0, 2 * M_PI);
        cairo_stroke(cr);
    } else if (kind == "wheel") {
        for (int i = 0; i < 8; ++i) {
            // Starting at the centre turns each arc into a closed wedge of 45 degrees. With eight
            // wedges the two colours also alternate across the join between the last and the
            // first.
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
            // The stems run up the right side of each note head: the left head's edge is at -0.13h
            // and its stem at -0.15h. The path stays open, since closing it would draw a line
            // between the heads.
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
            // The sound waves are arcs of 0.8 radians either side of due right, sharing a centre
            // near the cone. Separate strokes keep them from being joined by a line.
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
        // The spine is a separate line from the dip between the pages at the top to the one at the
        // bottom.
        cairo_move_to(cr, cx, cy - h * 0.5);
        cairo_line_to(cr, cx, cy + h * 0.65);
        cairo_stroke(cr);
    } else if (kind == "flame") {
        cairo_move_to(cr, cx, cy - h * 0.85);
        cairo_curve_to(cr, cx + h * 0.9, cy - h * 0.1, cx + h * 0.6, cy + h * 0.85, cx, cy + h * 0.85);
        // The left side stops at a shoulder at -0.35h, and the next curve dips before rising to
        // the tip, which gives the flame its notch.
        cairo_curve_to(cr, cx - h * 0.6, cy + h * 0.85, cx - h * 0.8, cy, cx - h * 0.25, cy - h * 0.35);
        cairo_curve_to(cr, cx - h * 0.2, cy, cx, cy - h * 0.2, cx, cy - h * 0.85);
        cairo_close_path(cr);
        fillVertical(cr, cy - h, cy + h, hex(0xffe066), hex(0xe8401a));
        // Nothing strokes this shape, so its path has to be dropped here; cairo_restore would
        // leave it in place and it would join whatever the caller draws next.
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
            // Each card needs its own save, as the translation and rotation would otherwise pile
            // up from card to card.
            cairo_save(cr);
            // Moves the origin to a pivot below the centre, so the cards fan out like a held hand
            // at -0.35, 0 and 0.35 radians. Until the restore, coordinates are relative to that
            // pivot and cx and cy no longer appear.
            cairo_translate(cr, cx, cy + h * 0.5);
            cairo_rotate(cr, (i - 1) * 0.35);
            roundedRect(cr, -h * 0.35, -h * 1.2, h * 0.7, h, h * 0.08);
            setColor(cr, hex(0xfffaf0));
            cairo_fill_preserve(cr);
            setColor(cr, hex(0x6a4a20));
            cairo_set_line_width(cr, std::max(1.0, s * 0.02));
            cairo_stroke(cr);
            // The suit is placed at -0.7h, the middle of a card that runs from -1.2h to -0.2h. The
            // left card gets suit 1 in near black; the middle and right get 2 and 4 in red, so
            // this choice and the colour test below must change together.
            suitPath(cr, i == 1 ? 2 : (i == 0 ? 1 : 4), 0, -h * 0.7, h * 0.4);
            setColor(cr, i == 0 ? hex(0x111111) : hex(0xd0202a));
            cairo_fill(cr);
            cairo_restore(cr);
        }
    } else if (kind == "tiger") {
        // The tiger saves and restores its own state and takes no colour, so c has no effect here.
        drawTiger(cr, cx, cy, s);
    } else if (kind == "joker") {
        TextStyle t;
        t.size = s * 0.8;
        t.color = c;
        drawText(cr, "J", cx - h, cy - h, s, s, t);
        // The small star fills the upper right corner, reaching no further than 0.8h from the
        // centre.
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
        // The play mark is drawn at 0.6 of the size so it fits inside the frame.
        glyph(cr, "play", cx, cy, s * 0.6, c);
    } else if (kind == "chip") {
        circle(cr, cx, cy, h * 0.85);
        setColor(cr, hex(0xc82a38));
        cairo_fill(cr);
        // Centred on a radius of 0.72h, this width covers 0.63h to 0.81h, which leaves a thin red
        // edge outside the white marks.
        cairo_set_line_width(cr, h * 0.18);
        {
            // Dash and gap are equal on paper, but the round caps set at the top lengthen each
            // dash by half the line width at both ends. The marks therefore come out near 0.48h
            // long with gaps of about 0.12h.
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
        // A corner radius of half the height makes each link a capsule. The first spans -0.8h to
        // 0.15h and the second -0.15h to 0.8h, so they overlap by 0.3h and look chained.
        roundedRect(cr, cx - h * 0.8, cy - h * 0.3, h * 0.95, h * 0.6, h * 0.3);
        cairo_stroke(cr);
        roundedRect(cr, cx - h * 0.15, cy - h * 0.3, h * 0.95, h * 0.6, h * 0.3);
        cairo_stroke(cr);
    } else {
        // An unknown name still leaves a visible dot in the caller's colour instead of an empty
        // space or an error.
        circle(cr, cx, cy, h * 0.6);
        cairo_fill(cr);
    }
    // Every branch ends up here, so a new one must not return early, or the save at the top would
    // be left without its restore.
    cairo_restore(cr);
}

} // namespace atlasgen::draw
