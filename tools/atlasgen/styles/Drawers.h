// Every texture style, by the file that draws it, and the drawers one file lends another.
// A style draws one manifest item into a surface of the item's size.
#pragma once

#include "Canvas.h"
#include "Manifest.h"

#include <cairo.h>

#include <cstdint>
#include <string>

namespace atlasgen::draw {

// Backgrounds.cpp
void bgHall(cairo_t* cr, const Item& it);
void bgFelt(cairo_t* cr, const Item& it);
void bgLogin(cairo_t* cr, const Item& it);
void bgNewbie(cairo_t* cr, const Item& it);
// A ring of rosettes, the lobby's damask; the mode cards reuse it.
void paisley(cairo_t* cr, double cx, double cy, double r, Rgba c);

// BoxesAndButtons.cpp
void styleDimmer(cairo_t* cr, const Item& it);
void styleWhite(cairo_t* cr, const Item& it);
void styleSolid(cairo_t* cr, const Item& it);
void styleButton(cairo_t* cr, const Item& it);
void styleTab(cairo_t* cr, const Item& it);
void styleIconButton(cairo_t* cr, const Item& it);
void stylePanel(cairo_t* cr, const Item& it);
void styleBox(cairo_t* cr, const Item& it);
void styleRow(cairo_t* cr, const Item& it);
void styleInput(cairo_t* cr, const Item& it);
void styleText(cairo_t* cr, const Item& it);
void styleRibbon(cairo_t* cr, const Item& it);

// CardsAndChips.cpp
void styleCard(cairo_t* cr, const Item& it);
void styleCardBack(cairo_t* cr, const Item& it);
void styleHand(cairo_t* cr, const Item& it);
void styleChip(cairo_t* cr, const Item& it);
// A card face (suit 1-4, value 1-13) in the box.
void drawCardFace(cairo_t* cr, double x, double y, double w, double h, int suit, int value);

// People.cpp
struct Look {
    uint32_t bg, skin, hair, shirt;
    int hairStyle; // 0 short, 1 long, 2 bun, 3 cap, 4 turban, 5 curly
    bool beard;
};
// The six built-in avatars.
extern const Look kLooks[6];
// A head and shoulders in a disc of diameter d centred at (cx, cy).
void drawPerson(cairo_t* cr, double cx, double cy, double d, const Look& L);
void styleAvatar(cairo_t* cr, const Item& it);
void styleGirl(cairo_t* cr, const Item& it);
void styleEye(cairo_t* cr, const Item& it);

// FramesAndEffects.cpp
void styleSpinner(cairo_t* cr, const Item& it);
void styleCountdown(cairo_t* cr, const Item& it);
// The game's logo filling a w by h box; the login background carries it too.
void drawLogo(cairo_t* cr, double w, double h, const std::string& label);
void styleLogo(cairo_t* cr, const Item& it);
void styleShine(cairo_t* cr, const Item& it);
void styleGlow(cairo_t* cr, const Item& it);
void styleRing(cairo_t* cr, const Item& it);
void styleBar(cairo_t* cr, const Item& it);
void styleKnob(cairo_t* cr, const Item& it);
void styleLine(cairo_t* cr, const Item& it);
void styleDigit(cairo_t* cr, const Item& it);
void styleBadge(cairo_t* cr, const Item& it);
void styleMedal(cairo_t* cr, const Item& it);
void styleFire(cairo_t* cr, const Item& it);
void styleLightning(cairo_t* cr, const Item& it);
void styleBubble(cairo_t* cr, const Item& it);
void styleCaption(cairo_t* cr, const Item& it);
void styleArrow(cairo_t* cr, const Item& it);
void styleMark(cairo_t* cr, const Item& it);

// Gifts.cpp
// A gift's picture by kind (ring, rose, castle, tomato, egg) centred at (cx, cy) in a square of side s.
void drawGift(cairo_t* cr, const std::string& kind, double cx, double cy, double s);
void styleGift(cairo_t* cr, const Item& it);
void styleGiftClip(cairo_t* cr, const Item& it);

// Composites.cpp
void styleMode(cairo_t* cr, const Item& it);
void styleRoom(cairo_t* cr, const Item& it);
void styleIllus(cairo_t* cr, const Item& it);
void styleSeat(cairo_t* cr, const Item& it);
void styleChart(cairo_t* cr, const Item& it);
void styleSeats(cairo_t* cr, const Item& it);
void styleRaiseChooser(cairo_t* cr, const Item& it);
void styleReward(cairo_t* cr, const Item& it);
void styleDuel(cairo_t* cr, const Item& it);

} // namespace atlasgen::draw
