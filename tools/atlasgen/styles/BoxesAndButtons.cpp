// Boxes and buttons: flat fills, buttons, tabs and list rows, panels, boxes, fields, word art, ribbons.
#include "Drawers.h"
#include "Kit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace atlasgen::draw {

// The paint call covers the whole clip region, so the item's width and height play no part. An
// item without an `alpha` option gets 0.65, which lets the picture behind show through.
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
    // The alpha comes from the `alpha` option alone: whatever the colour carried is replaced, by
    // 1.0 when the option is absent.
    c.a = it.num("alpha", 1.0);
    setColor(cr, c);
    cairo_paint(cr);
}

void styleButton(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, m = 3;
    bool down = isDown(it);
    Rgba c = colorOpt(it, hex(0xc82a38));
    // The corners grow with the height up to a cap: h 60 gives 19.2, while h 100 would give 32 and
    // is held at 24. `round` replaces this with a radius near half the height, for pill ends.
    double r = std::min(h * 0.32, 24.0);
    if (it.has("round")) r = h / 2 - m;
    // A pressed button sinks by two rows. The box is three rows shorter than its margins allow, so
    // it ends at h - 6 when up and h - 4 when down, still inside the picture. Whatever is drawn on
    // the button must add yOff too, or it would stay behind.
    double yOff = down ? 2 : 0;
    Rgba top = down ? darker(c, 0.15) : lighter(c, 0.28), bottom = down ? darker(c, 0.45) : darker(c, 0.3);
    rimBox(cr, m, m + yOff, w - 2 * m, h - 2 * m - 3, r, top, bottom, down ? hex(0xffe27a) : kGold,
           down ? 3.5 : 2.5, !down);
    if (!down)
        gloss(cr, m + 4, m + 3, w - 2 * m - 8, h - 2 * m - 10, r * 0.8);
    else {
        // The pressed look swaps the gloss for a soft light line, inset three units from the box
        // on all sides and shifted with it.
        roundedRect(cr, m + 3, m + yOff + 3, w - 2 * m - 6, h - 2 * m - 9, r);
        setColor(cr, hex(0xfff0a0, 0.18));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    std::string icon = it.opt("icon");
    // The word keeps clear of the rim: more room where the corners round off.
    double pad = std::max(14.0, r * 0.8);
    // tx and tw are the word's left edge and width. They start symmetrical, which centres a word
    // without an icon; an icon moves the left edge only.
    double tx = m + pad, tw = w - 2 * m - 2 * pad;
    if (!icon.empty()) {
        double s = std::min(h * 0.55, w * 0.3);
        // An icon alone sits in the middle unless `iconleft` is set; with a label it always goes
        // left. For w 200 and h 60: s = 33, ix = 29.5, so the word starts at 52 and, with pad
        // 15.36, has about 129.6 left.
        double ix = it.label.empty() && !it.has("iconleft") ? w / 2 : m + 10 + s / 2;
        glyph(cr, icon, ix, h / 2 - 1 + yOff, s, hex(0xffffff));
        if (!it.label.empty()) {
            tx = ix + s / 2 + 6;
            tw = w - tx - m - pad;
        }
    }
    if (!it.label.empty()) {
        TextStyle t = wordStyle(it.num("size", h * 0.42), down ? hex(0xfff6c8) : hex(0xffffff));
        drawText(cr, it.label, tx, m + yOff, tw, h - 2 * m - 4, t);
    }
}

namespace {

// A list row that is its own button (`deep`): white words on it in both states, so the selected
// look is a brighter crimson with a gold rim and a gold marker, not the gold of a selected tab.
void deepRow(cairo_t* cr, const Item& it) {
    // Draws the background only: the item's label is not used here, unlike in styleTab's other
    // branch.
    double w = it.w, h = it.h;
    bool down = isDown(it);
    double r = std::min(h * 0.3, 16.0);
    if (down) {
        rimBox(cr, 2, 2, w - 4, h - 6, r, hex(0xc0303f), hex(0x6a0a18), kGold, 3);
        // The clip keeps the glow and the square-cornered marker inside the row's rounded corners.
        // The save and restore pair ends it, so that it does not cut later drawing.
        cairo_save(cr);
        roundedRect(cr, 2, 2, w - 4, h - 6, r);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        fillRadial(cr, w * 0.6, 0, w * 0.55, hex(0xffd27a, 0.22), hex(0xffd27a, 0));
        // The gradient fills leave their path in place. Without clearing it, the marker's
        // rectangle would join the glow's and the next gradient would cover both.
        cairo_new_path(cr);
        cairo_rectangle(cr, 2, 2, 7, h - 6);
        fillVertical(cr, 2, h - 4, hex(0xffe9a0), hex(0xc8901c));
        cairo_new_path(cr);
        cairo_restore(cr);
    } else {
        rimBox(cr, 2, 2, w - 4, h - 6, r, hex(0x7a2030), hex(0x4a0a16), hex(0xf5c84c, 0.6), 2);
    }
}

} // namespace

void styleTab(cairo_t* cr, const Item& it) {
    if (it.has("deep")) return deepRow(cr, it);
    double w = it.w, h = it.h;
    bool down = isDown(it);
    double r = std::min(h * 0.4, 18.0);
    cairo_new_path(cr);
    cairo_move_to(cr, 2, h - 1);
    // Cairo joins the current point to an arc's start, so this call also draws the left side. With
    // y pointing down, angles run clockwise: pi to 1.5 pi is the top left corner. The bottom
    // corners stay square.
    cairo_arc(cr, 2 + r, 2 + r, r, M_PI, 1.5 * M_PI);
    cairo_arc(cr, w - 2 - r, 2 + r, r, 1.5 * M_PI, 2 * M_PI);
    cairo_line_to(cr, w - 2, h - 1);
    cairo_close_path(cr);
    if (down)
        fillVertical(cr, 0, h, hex(0xffe27a), hex(0xd08a1c));
    else
        fillVertical(cr, 0, h, hex(0x7a2030), hex(0x4a0a16));
    // Strokes the outline that the gradient fill left as the current path; clearing the path
    // before this would lose the border.
    setColor(cr, down ? hex(0xfff2b0) : hex(0xf5c84c, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    TextStyle t = down ? wordStyle(h * 0.42, hex(0x5a0a14)) : wordStyle(h * 0.4, hex(0xf0d8b0));
    if (down) {
        // The selected tab has dark words on gold, so the outline turns light and the shadow is
        // made fully transparent.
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
    // The six units taken off leave three above the disc and three below for its shadow. With w
    // 100, h 120 and a caption: capH = 34, d = 80, cy = 43, so the disc spans 3 to 83 and the
    // shadow ends at 86, where the caption's share begins.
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
    // The ring is 3 wide and centred 1.5 inside the disc's edge, so this radius is exactly its
    // inner edge: the shine covers the face and leaves the gold alone.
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
    // Everything below is placed from `bar`, so a changed bar height moves the well, icon and
    // message with it. The default is 16% of the height up to 70: h 400 gives 64.
    double bar = it.num("bar", std::min(70.0, h * 0.16));
    double r = std::min(28.0, h * 0.08);
    rimBox(cr, 4, 4, w - 8, h - 10, r, hex(0x6e1422), hex(0x3a0610), kGold, 4);
    // title bar; bar=0: a plain frame, for a box that has no title
    if (bar > 0) {
        // The clip rounds the bar's upper corners to follow the frame. The gold line under the bar
        // is drawn after the restore, outside the clip.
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
    }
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
        // The low bit of i picks the side and the high bit the row. The frame ends at h - 6 but at
        // w - 4, hence 24 below against 22 elsewhere: each star lies 18 in from the frame's outer
        // edge.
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
        // Underscores stand for spaces in the `foot` and `msg` options, so neither text can show a
        // real underscore.
        for (auto& ch : foot)
            if (ch == '_') ch = ' ';
        for (int k = 1; k <= 4; ++k) {
            // Subtracting 2.5 centres the four suits, at -69, -23, 23 and 69 from the middle.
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
        // With an icon the message stops at 0.56 of the width: for w 600 it runs from 50 to 336,
        // left of the icon's centre at 456.
        drawText(cr, msg, 50, 8 + bar + 24, icon.empty() ? w - 100 : w * 0.56 - 50, (h - bar) * 0.4, t);
    }
}

// A rounded box. `clear=T_B` leaves T rows above it and B below it clear inside the picture (unlike
// a margin, the picture keeps them, so a nine-slice grid still meets the same rows).
void styleBox(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    double clearTop = 0, clearBottom = 0;
    std::string clear = it.opt("clear");
    if (!clear.empty()) {
        // "12_4" gives 12 above and 4 below; a single "12" is used for both. The parts must be
        // numbers, because std::stod throws on anything else.
        auto sp = clear.find('_');
        clearTop = std::stod(clear.substr(0, sp));
        clearBottom = sp == std::string::npos ? clearTop : std::stod(clear.substr(sp + 1));
    }
    // From here on the coordinates are the box's own: with h 80 and clear=12_4, h becomes 64 and y
    // 0 is the picture's row 12.
    cairo_translate(cr, 0, clearTop);
    h -= clearTop + clearBottom;
    Rgba c = colorOpt(it, hex(0x4a0a16));
    double alpha = it.num("alpha", 0.85);
    double r = it.num("r", std::min(18.0, std::min(w, h) * 0.25));
    Rgba top = lighter(c, 0.12), bottom = darker(c, 0.3);
    top.a = bottom.a = alpha;
    // The rim is 5% of the shorter side, held between 1.5 and 3: a side of 24 gives 1.5, 50 gives
    // 2.5, 100 gives 3. `norim` bypasses the lower limit.
    double rim = it.has("norim") ? 0 : std::max(1.5, std::min(3.0, std::min(w, h) * 0.05));
    rimBox(cr, 2, 2, w - 4, h - 5, r, top, bottom, hex(0xf5c84c, it.has("soft") ? 0.45 : 0.9), rim,
           !it.has("flat"));
    std::string icon = it.opt("icon");
    if (!icon.empty()) glyph(cr, icon, h * 0.55, h / 2, h * 0.55, kGold);
    // tick=Y: a claimed mark, a green disc with a white tick centred at (w / 2, Y)
    if (!it.opt("tick").empty()) {
        // `tick` is given in the picture's rows, but the origin has already moved down, so
        // clearTop is taken off again: tick=50 with 12 clear rows becomes 38 here.
        const double ty = it.num("tick", h - 14) - clearTop, tr = 10;
        circle(cr, w / 2, ty, tr);
        fillRadial(cr, w / 2 - 3, ty - 3, tr * 1.6, hex(0x5fd07a), hex(0x1f8a3e));
        circle(cr, w / 2, ty, tr);
        setColor(cr, hex(0xffffff));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        glyph(cr, "check", w / 2, ty + 0.5, tr * 1.5, hex(0xffffff));
    }
    if (!it.label.empty()) {
        // The empty Item carries no options, so the words stay cream whatever colour the item sets
        // for the box.
        TextStyle t = wordStyle(it.num("size", std::min(h * 0.4, 34.0)), colorOpt(Item{}, kCream));
        double x0 = icon.empty() ? 10 : h;
        drawText(cr, it.label, x0, 4, w - x0 - 10, h - 8, t);
    }
}

void styleRow(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    rimBox(cr, 2, 2, w - 4, h - 6, 12, hex(0x7a1a2a, 0.9), hex(0x4a0812, 0.9), hex(0xf5c84c, 0.55), 2);
    // The light line starts at 14, the box's edge at 2 plus its radius of 12, so it spans just the
    // straight part of the top.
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
    // `plain` is tested last and so wins over `white`; it is also the one look that takes the
    // item's colour.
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
        // With h 100 the left tail runs from 0 to 56 while the band starts at 35, so the band,
        // drawn afterwards, hides the join. On the right x1 - x0 is negative, which turns the
        // notch inwards there too.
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
    // Both long edges bow upwards by the same 0.09 of the height at the middle (top 0.12 to 0.03,
    // bottom 0.8 to 0.71), so the band keeps an even thickness.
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

} // namespace atlasgen::draw
