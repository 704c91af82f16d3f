// Composite pictures: mode and room cards, illustrated cards and the guide's scenes.
#include "Drawers.h"
#include "Kit.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace atlasgen::draw {

// Game-mode card of the lobby carousel. The title keeps clear of the frame; a closed mode has a
// "SOON" band across its top-right corner, inside the gold rim.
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
    drawText(cr, it.label, 36, h * 0.7, w - 72, h * 0.17, goldStyle(h * 0.09));
    std::string sub = it.opt("sub");
    if (!sub.empty()) {
        for (auto& ch : sub)
            if (ch == '_') ch = ' ';
        drawText(cr, sub, 26, h * 0.87, w - 52, h * 0.08, wordStyle(h * 0.045, kCream));
    }
    if (it.has("soon")) {
        cairo_save(cr);
        roundedRect(cr, 11, 11, w - 22, h - 26, 23); // the rim's inner edge
        cairo_clip(cr);
        cairo_translate(cr, w - 11, 11);
        cairo_rotate(cr, M_PI / 4);
        const double d = 58, bw = 34, len = 150; // distance from the corner, band width, half length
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

// The chart of hand ranks: two columns of three, best first down the left and then the right, each
// rank its name over an example hand large enough to read the cards.
void styleChart(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h;
    rimBox(cr, 3, 3, w - 6, h - 8, 18, hex(0x14602e, 0.95), hex(0x0a3a1c, 0.95), kGold, 3);
    const char* names[] = {"Trail", "Pure Sequence", "Sequence", "Color", "Pair", "High Card"};
    const int hands[6][6] = {{1, 1, 2, 1, 3, 1},  {2, 12, 2, 13, 2, 1}, {1, 4, 2, 5, 3, 6},
                             {4, 2, 4, 7, 4, 11}, {1, 9, 3, 9, 2, 4},   {1, 13, 2, 10, 3, 5}};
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
        const int col = r / 3, row = r % 3;
        const double x = pad + col * (colW + pad), y = pad + row * rowH;
        drawText(cr, std::to_string(r + 1) + ". " + names[r], x, y, colW, nameH, t);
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
        seat.opts = {"n=" + std::to_string(i + 2)};
        if (it.has("lit")) seat.opts.push_back("lit");
        cairo_save(cr);
        cairo_translate(cr, places[i][0] * it.w / 1440.0, places[i][1]);
        styleSeat(cr, seat);
        if (it.has("cards")) {
            Item hand = it;
            hand.w = 176; // 150 for the cards, and room for the fan's lean
            hand.h = 90;
            hand.label = "back;back;back";
            hand.opts = {"fan"};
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
    panel.opts = {"bar=" + std::to_string(bar), "nowell"};
    stylePanel(cr, panel);
    if (!it.label.empty()) drawText(cr, it.label, 40, 8, w - 80, bar, goldStyle(bar * 0.55));
    std::vector<std::string> amounts;
    std::stringstream ss(it.opt("amounts", "100_200_400_800"));
    for (std::string a; std::getline(ss, a, '_');)
        amounts.push_back(a);
    const char* colours[4] = {"blue", "green", "red", "purple"};
    const int pick = static_cast<int>(it.num("pick", 2)) - 1;
    const int n = static_cast<int>(std::min<size_t>(4, amounts.size()));
    const double top = 8 + bar + 6, room = h - top - 16, slot = (w - 40) / 4;
    const double d = std::min(slot - 24, room - 14);
    for (int i = 0; i < n; ++i) {
        const double cx = 20 + slot * (i + 0.5), lift = i == pick ? 6 : 0;
        const double cy = top + room / 2 - lift;
        if (i == pick) {
            circle(cr, cx, cy, d / 2 + 9);
            fillRadial(cr, cx, cy, d / 2 + 12, hex(0xfff2a8, 0.8), hex(0xffd24a, 0));
            cairo_new_path(cr);
            circle(cr, cx, cy, d / 2 + 5);
            setColor(cr, hex(0xffe27a));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        Item chip;
        chip.w = chip.h = d + 8;
        chip.opts = {colours[i]};
        cairo_save(cr);
        cairo_translate(cr, cx - chip.w / 2, cy - chip.h / 2);
        styleChip(cr, chip);
        cairo_restore(cr);
        drawText(cr, amounts[size_t(i)], cx - d * 0.34, cy - d * 0.2, d * 0.68, d * 0.34,
                 wordStyle(d * 0.24));
    }
}

// A reward card: a heap of gold coins on a burst of light in a rimmed frame, the label on a ribbon
// across its top (`ribbon=` its colour).
void styleReward(cairo_t* cr, const Item& it) {
    double w = it.w, h = it.h, ribbonH = std::min(h * 0.24, 72.0);
    const double top = ribbonH * 0.45, r0 = std::min(22.0, h * 0.1);
    rimBox(cr, 3, top, w - 6, h - top - 6, r0, hex(0x7a1a2a), hex(0x2e040c), kGold, 3.5);
    const double cx = w / 2, cy = top + (h - top) * 0.56, r = std::max(w, h) * 0.6;
    cairo_save(cr);
    roundedRect(cr, 7, top + 4, w - 14, h - top - 14, r0 - 4);
    cairo_clip(cr);
    for (int i = 0; i < 18; ++i) {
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
    stack(cx - s * 1.15, base - s * 0.12, 4);
    stack(cx + s * 1.15, base - s * 0.12, 5);
    stack(cx - s * 0.45, base, 6);
    stack(cx + s * 0.5, base + s * 0.04, 3);
    glyph(cr, "coin", cx + s * 0.1, base - s * 1.5, s * 1.3, kGold);
    glyph(cr, "coin", cx - s * 1.08, base - s * 0.98, s * 0.8, kGold);
    glyph(cr, "coin", cx + s * 1.2, base - s * 1.1, s * 0.8, kGold);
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
        drawPerson(cr, cx, headY, d - 8, kLooks[(look - 1 + 6) % 6]);
        circle(cr, cx, headY, d / 2 - 4);
        setColor(cr, kGold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        drawText(cr, name(side ? "right" : "left", side ? "Rival" : "You"), cx - w * 0.18, headY + d / 2 + 2,
                 w * 0.36, nameH, wordStyle(nameH * 0.78));
        Item hand;
        hand.w = w * 0.28;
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

} // namespace atlasgen::draw
