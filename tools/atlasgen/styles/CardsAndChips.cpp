// Cards and chips: faces, backs, fanned hands and chips.
#include "Drawers.h"
#include "Kit.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace atlasgen::draw {

namespace {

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
    cairo_curve_to(cr, -neck, nk + hh * 0.16, neck, nk + hh * 0.16, neck * 1.9, nk + hh * 0.02);
    cairo_curve_to(cr, neck, nk + hh * 0.07, -neck, nk + hh * 0.07, -neck * 1.9, nk + hh * 0.02);
    cairo_close_path(cr);
    setColor(cr, value == 13 ? hex(0xfffaf0) : gold);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_stroke(cr);
    if (value == 13)
        for (int k = -2; k <= 2; ++k) {
            circle(cr, k * neck * 0.75, nk + hh * (0.1 - 0.008 * k * k), std::max(0.6, fw * 0.014));
            cairo_fill(cr);
        }
    else if (value == 12)
        for (int k = -3; k <= 3; ++k) {
            circle(cr, k * neck * 0.5, nk + hh * (0.15 - 0.006 * k * k), std::max(0.6, fw * 0.018));
            setColor(cr, hex(0xfffaf0));
            cairo_fill(cr);
        }
    // what each holds: the king a sceptre, the queen a flower
    if (value == 13 || value == 12) {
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
        x -= w * 0.08;
        w *= 1.16;
    }
    drawText(cr, rank, x, y, w, h, t);
}

} // namespace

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
            cairo_translate(cr, w, h);
            cairo_rotate(cr, M_PI);
        }
        indexRank(cr, rt, ix, iy, iw, w * 0.28, t);
        suitPath(cr, suit, ix + iw / 2, iy + w * 0.37, w * 0.15);
        setColor(cr, ink);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    double fieldX = ix + iw + w * 0.02, fieldW = w - 2 * fieldX; // between the index columns
    if (value >= 11 && value <= 13) {
        // court card: a framed double-ended figure, the lower half the upper turned round
        double fx = fieldX, fy = h * 0.05, fw = fieldW, fh = h * 0.9;
        roundedRect(cr, fx, fy, fw, fh, w * 0.03);
        fillVertical(cr, fy, fy + fh, suitIsRed(suit) ? hex(0xfff0e4) : hex(0xeef0f8),
                     suitIsRed(suit) ? hex(0xffe2d2) : hex(0xdce2f2));
        cairo_save(cr);
        cairo_clip(cr);
        for (int k = 0; k < 2; ++k) {
            cairo_save(cr);
            cairo_translate(cr, fx + fw / 2, fy + fh / 2);
            if (k == 1) cairo_rotate(cr, M_PI);
            courtHalf(cr, value, suit, fw, fh / 2);
            cairo_restore(cr);
        }
        cairo_restore(cr);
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
        const double cols[3] = {fieldX + ps * 0.55, w / 2, w - fieldX - ps * 0.55};
        double top = h * 0.16, bottom = h * 0.84;
        for (const Pip& pp : layouts[std::clamp(value, 2, 10)]) {
            double px = cols[pp.col], py = top + (bottom - top) * pp.row;
            cairo_save(cr);
            cairo_translate(cr, px, py);
            if (pp.row > 0.5) cairo_rotate(cr, M_PI);
            suitPath(cr, suit, 0, 0, ps);
            setColor(cr, ink);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}

namespace {

// A gold glow around a card's place, for a hand that invites the tap: rings fading outwards.
void cardHalo(cairo_t* cr, double x, double y, double w, double h, double spread) {
    const double r = std::min(w, h) * 0.1;
    for (int k = 6; k >= 1; --k) {
        const double d = spread * k / 6;
        roundedRect(cr, x - d, y - d, w + 2 * d, h + 2 * d, r + d);
        setColor(cr, hex(0xffd45a, 0.16));
        cairo_fill(cr);
    }
    roundedRect(cr, x - 1.5, y - 1.5, w + 3, h + 3, r + 1.5);
    setColor(cr, hex(0xfff0a0));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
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

} // namespace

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
    // A fan's outer cards lean out by their turn: room for that on either side keeps their
    // corners, and the indices in them, inside the picture.
    const double turn = fan ? 0.18 * (n - 1) / 2.0 : 0;
    const double lean = std::max(0.0, ch * std::sin(turn) - cw / 2 * (1 - std::cos(turn)));
    // A lit hand's glow needs that much more room around the cards.
    const double halo = it.has("lit") ? std::min(10.0, ch * 0.07) : 0;
    double step = n > 1 ? std::min(cw * 1.05, (it.w - cw - 4 - 2 * lean - 2 * halo) / (n - 1)) : 0;
    double x0 = (it.w - (cw + step * (n - 1))) / 2;
    for (int i = 0; i < n; ++i) {
        cairo_save(cr);
        double x = x0 + i * step, y = (it.h - ch) / 2;
        if (fan) {
            cairo_translate(cr, x + cw / 2, y + ch);
            cairo_rotate(cr, (i - (n - 1) / 2.0) * 0.18);
            cairo_translate(cr, -(x + cw / 2), -(y + ch));
        }
        if (halo > 0) cardHalo(cr, x, y, cw, ch, halo);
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
    double d = std::min(it.num("d", std::min(w, h) - 8), std::min(w, h) - 8); // the disc's diameter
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
        if (std::sin(a) < 0) continue; // only the lower half of the edge shows
        cairo_move_to(cr, cx + std::cos(a - 0.2) * r, cy + side + std::sin(a - 0.2) * r);
        cairo_arc(cr, cx, cy + side, r, a - 0.2, a + 0.2);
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
        cairo_arc_negative(cr, cx, cy, r * 0.76, a + half, a - half);
        cairo_close_path(cr);
        fillRadial(cr, cx - r * 0.3, cy - r * 0.35, r * 1.6, hex(0xfffdf6), hex(0xe6dcc8));
        cairo_new_path(cr);
        for (int s = -1; s <= 1; s += 2) {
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
    cairo_arc(cr, cx, cy, r - 2.5, M_PI * 1.1, M_PI * 1.75);
    setColor(cr, hex(0xffffff, 0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // inset: a sunken disc inside a gold ring, with a ring of small marks
    double ri = r * 0.7;
    circle(cr, cx, cy, ri + 2.5);
    setColor(cr, darker(c, 0.45));
    cairo_fill(cr);
    circle(cr, cx, cy, ri + 1.2);
    fillVertical(cr, cy - ri, cy + ri, hex(0xffe48a), hex(0xb8801e));
    cairo_new_path(cr);
    circle(cr, cx, cy, ri - 1.2);
    fillRadial(cr, cx, cy + ri * 0.3, ri * 1.2, darker(c, 0.12), darker(c, 0.38));
    cairo_new_path(cr);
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
        TextStyle t = wordStyle(r * 0.2, kCream);
        drawText(cr, it.label, cx - r * 0.4, cy + r * 0.42, r * 0.8, r * 0.26, t);
    }
}

} // namespace atlasgen::draw
