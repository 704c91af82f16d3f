// People: the built-in avatars and the hostess.
#include "Drawers.h"
#include "Kit.h"

#include <algorithm>
#include <cmath>

namespace atlasgen::draw {

// Each of the six hair styles drawPerson knows appears once. styleAvatar counts from 1, so n = 3
// picks index 2, and its range check must change together with the size of this table.
const Look kLooks[6] = {
    {0x2f6fd0, 0xe8b98a, 0x2a1a10, 0xd03040, 0, false}, {0xd04a8a, 0xf2c8a0, 0x3a2010, 0x2fae5a, 1, false},
    {0x2fae5a, 0xc08a5a, 0x141010, 0xf0b53a, 4, true},  {0xf0862a, 0x8a5a3a, 0x101010, 0x3f7fe0, 5, false},
    {0x8a4fd0, 0xf6d2b0, 0xd8a040, 0x1fa5a0, 2, false}, {0x1fa5a0, 0xa87048, 0x2a1a10, 0x8a4fd0, 3, true}};

// Paints from back to front inside a circular clip: background, shoulders, neck, hair, face and
// features. The parts are measured in fractions of r, so the head keeps its proportions at any
// diameter.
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
    // Long hair has to go down before the face, or it would hide it; case 1 below then adds the
    // same crown as case 0.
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
    // The hair colour is already set for the cases that need it; 3 and 4 replace it with their
    // own. A style outside 0 to 5 adds nothing on top of the head.
    switch (L.hairStyle) {
    case 0:
    case 1:
        // Cairo's y axis points down, so the arc from pi to 2 pi is the upper half of the circle;
        // closing it adds the straight lower edge.
        cairo_arc(cr, cx, cy - r * 0.15, r * 0.45, M_PI * 1.0, M_PI * 2.0);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 2:
        cairo_arc(cr, cx, cy - r * 0.15, r * 0.44, M_PI * 1.0, M_PI * 2.0);
        cairo_close_path(cr);
        cairo_fill(cr);
        // A small circle above the crown makes a bun.
        circle(cr, cx, cy - r * 0.62, r * 0.2);
        cairo_fill(cr);
        break;
    case 3:
        cairo_arc(cr, cx, cy - r * 0.2, r * 0.46, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        setColor(cr, hex(0xc82a38));
        cairo_fill(cr);
        // The peak runs from 0.1 r left of the centre to 0.6 r right of it, so the cap points to
        // the right.
        cairo_rectangle(cr, cx - r * 0.1, cy - r * 0.28, r * 0.7, r * 0.1);
        cairo_fill(cr);
        break;
    case 4:
        ellipse(cr, cx, cy - r * 0.38, r * 0.52, r * 0.32);
        setColor(cr, hex(0xf0862a));
        cairo_fill(cr);
        // The darker curve across the wrap is a fold; it is stroked after the fill so it stays
        // visible.
        cairo_move_to(cr, cx - r * 0.4, cy - r * 0.3);
        cairo_curve_to(cr, cx - r * 0.1, cy - r * 0.6, cx + r * 0.2, cy - r * 0.5, cx + r * 0.45,
                       cy - r * 0.35);
        setColor(cr, hex(0xc85a10));
        cairo_set_line_width(cr, r * 0.05);
        cairo_stroke(cr);
        break;
    case 5:
        for (int i = 0; i < 9; ++i) {
            // Nine overlapping curls in steps of pi / 8 from the left side over the top to the
            // right: i = 0 gives pi, i = 4 gives 1.5 pi at the top, i = 8 gives 2 pi.
            double a = M_PI + i * M_PI / 8;
            circle(cr, cx + std::cos(a) * r * 0.42, cy - r * 0.12 + std::sin(a) * r * 0.45, r * 0.14);
            cairo_fill(cr);
        }
        break;
    }
    if (L.beard) {
        // The outer arc runs along the jaw from right to left and the negative arc comes back
        // along a smaller circle, so the closed path is a crescent that leaves the mouth free.
        cairo_arc(cr, cx, cy + r * 0.05, r * 0.4, 0.1 * M_PI, 0.9 * M_PI);
        cairo_arc_negative(cr, cx, cy + r * 0.22, r * 0.22, 0.85 * M_PI, 0.15 * M_PI);
        cairo_close_path(cr);
        setColor(cr, hex(L.hair));
        cairo_fill(cr);
    }
    // eyes and smile
    setColor(cr, hex(0x1a1010));
    // Both eyes go into one path and one fill, which works because circle() starts a new sub-path.
    circle(cr, cx - r * 0.15, cy - r * 0.05, r * 0.05);
    circle(cr, cx + r * 0.15, cy - r * 0.05, r * 0.05);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + r * 0.1, r * 0.16, 0.2 * M_PI, 0.8 * M_PI);
    cairo_set_line_width(cr, std::max(1.2, r * 0.04));
    setColor(cr, hex(0x7a2a20));
    cairo_stroke(cr);
    cairo_restore(cr);
    // Drawn after the restore so the clip does not cut its edge. A width of 2 on radius r - 1
    // covers r - 2 to r and ends flush with the disc.
    circle(cr, cx, cy, r - 1);
    setColor(cr, hex(0xffffff, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void styleAvatar(cairo_t* cr, const Item& it) {
    // An explicit n wins; otherwise an animated item walks through the looks, frame 0 showing look
    // 1 and frame 5 look 6, and a still item gets look 1.
    int n = static_cast<int>(it.num("n", it.frames > 1 ? it.frame + 1 : 1));
    // Anything out of range falls back to the first look, which also keeps the table index valid.
    if (n < 1 || n > 6) n = 1;
    // The 2 units taken off leave a margin of 1 on each side: a 100 by 120 item with fill 1 gets a
    // disc 98 across.
    double d = std::min(it.w, it.h) * it.num("fill", 1.0) - 2;
    // An empty seat shows a grey disc with a person icon, whatever n says.
    if (it.has("empty")) {
        circle(cr, it.w / 2, it.h / 2, d / 2);
        fillRadial(cr, it.w / 2, it.h / 2 - d * 0.1, d * 0.7, hex(0x9a8a90), hex(0x4a3a40));
        cairo_new_path(cr);
        glyph(cr, "person", it.w / 2, it.h / 2 + d * 0.05, d * 0.62, hex(0xe8e0e4));
        return;
    }
    drawPerson(cr, it.w / 2, it.h / 2, d, kLooks[n - 1]);
}

namespace {

// The hostess: long dark hair, a red sari with a gold border, eyes at (cx +- 20, cy - 13) of the face.
void drawGirl(cairo_t* cr, double w, double h, double fx, double fy, bool smile) {
    // styleEye paints its eyelids from the same skin value; change both together or the clip shows
    // as patches on the face.
    Rgba skin = hex(0xf0c49a), hair = hex(0x24120a);
    // hair behind
    ellipse(cr, fx, fy + 60, 95, 150);
    setColor(cr, hair);
    cairo_fill(cr);
    // body and sari
    double by = fy + 110;
    // The body is one skin-coloured shape, mirrored around fx and running down to the picture's
    // bottom edge. The sari then covers most of it and leaves the neckline bare.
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
    // Retraces the middle curve of the sari's upper edge with the same points; if one moves, the
    // other must follow or the gold border leaves the cloth.
    cairo_move_to(cr, fx - 60, by + 100);
    cairo_curve_to(cr, fx - 20, by + 130, fx + 60, by + 60, fx + 150, by + 20);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
        // The beads climb with the border from (fx - 40, by + 110) to (fx + 140, by + 26); odd
        // ones sit 6 lower, which gives a zigzag.
        circle(cr, fx - 40 + i * 30, by + 110 - i * 14 + (i % 2) * 6, 4);
        setColor(cr, hex(0xfff2a8));
        cairo_fill(cr);
    }
    // hair falling over the shoulders
    for (int sd = -1; sd <= 1; sd += 2) {
        // sd is -1 for the left lock and 1 for the right, mirroring one outline. The locks lie
        // over the sari, and the face painted later covers their upper ends.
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
    // The first curve goes over the top of the head, the next two come back along the forehead and
    // meet at (fx, fy - 50), the parting.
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
        // styleEye uses the same spacing of 20 around its own centre, so its clip has to be placed
        // with that centre at (fx, fy - 13). With the default fy of 150 the eyes lie at y = 137.
        double ex = fx + s * 20, ey = fy - 13;
        openEye(cr, ex, ey);
        // The upper lash line; styleEye draws the same curve when its lid value is 0, so the open
        // frames match the picture.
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
        // The smile is a filled shape between a deep lower curve and a shallow upper one; the
        // plain mouth below is a single thick stroke.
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

} // namespace

void styleGirl(cairo_t* cr, const Item& it) {
    // The defaults put the face slightly right of the middle and at a fixed height, so a picture
    // of another size may need its own fx and fy.
    double fx = it.num("fx", it.w * 0.55), fy = it.num("fy", 150);
    drawGirl(cr, it.w, it.h, fx, fy, it.has("smile"));
}

// Eye clip frames of the hostess: open, half, closed, half, open; the skin is painted first so the
// picture's own eyes are covered.
void styleEye(cairo_t* cr, const Item& it) {
    // How far the lid is down for each frame, 0 open and 1 closed. The extra last entry, with the
    // min below, keeps the eye open for later frames: frame 7 reads index 5.
    double lid[] = {0, 0.5, 1, 0.5, 0, 0};
    double c = lid[std::min(it.frame, 5)];
    Rgba skin = hex(0xf0c49a);
    for (int s = -1; s <= 1; s += 2) {
        double ex = it.w / 2 + s * 20, ey = it.h / 2;
        // The skin patch reaches 13 to each side, past the lash ends at 11, so the lashes below it
        // are covered too.
        ellipse(cr, ex, ey, 13, 9);
        setColor(cr, lighter(skin, 0.08));
        cairo_fill(cr);
        if (c < 1) {
            openEye(cr, ex, ey);
            if (c > 0) {
                // Half closed, c = 0.5, the lid covers ey - 8 to ey - 3: a height of 8 * 0.5 plus
                // 1 of overlap. It must follow openEye, which it partly hides.
                cairo_rectangle(cr, ex - 12, ey - 8, 24, 8 * c + 1);
                setColor(cr, darker(skin, 0.05));
                cairo_fill(cr);
            }
            cairo_move_to(cr, ex - 11, ey - 8 * c);
            cairo_curve_to(cr, ex - 6, ey - 8 + 8 * c, ex + 6, ey - 8 + 8 * c, ex + 11, ey - 1);
        } else {
            // Closed, the lash line bows downward and openEye is skipped, leaving just skin and
            // lashes.
            cairo_move_to(cr, ex - 11, ey);
            cairo_curve_to(cr, ex - 6, ey + 4, ex + 6, ey + 4, ex + 11, ey);
        }
        setColor(cr, hex(0x1a0a05));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
}

} // namespace atlasgen::draw
