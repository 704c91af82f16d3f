// Drawing helpers shared by the texture styles: colours, shapes, gradients and fitted text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace atlasgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an optional alpha.
Rgba hex(uint32_t rgb, double a = 1.0);
Rgba mix(Rgba a, Rgba b, double t);
Rgba darker(Rgba c, double f);
Rgba lighter(Rgba c, double f);

void setColor(cairo_t* cr, Rgba c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void fillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom);
void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgba inner, Rgba outer);
void star(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rot = -1.5707963);

// Suit symbols: 1 spades, 2 hearts, 3 clubs, 4 diamonds; drawn centred at (cx, cy) with height s.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double s);
bool suitIsRed(int suit);

struct TextStyle {
    double size = 24; // starting size in pixels; shrunk until the text fits
    bool bold = true;
    Rgba color = hex(0xffffff);
    Rgba outline = hex(0, 0); // alpha 0: none
    double outlineWidth = 0;
    Rgba shadow = hex(0, 0); // alpha 0: none
    bool gradient = false;   // gold-like vertical gradient from color to color2
    Rgba color2 = hex(0xffffff);
    int align = 0;       // -1 left, 0 centre, 1 right
    bool wrap = false;   // may break lines between words to fit the width
    bool shrink = true;  // false: keep the size, as the game's text fields do
    double tracking = 0; // extra space between letters, in ems (negative: tighter)
    double squeeze = 1;  // below 1: letters drawn narrower by this factor, at full height
    const char* family = "DejaVu Sans";
};

// Draws text (UTF-8, "\n" breaks lines) fitted into the box, centred vertically.
void drawText(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
              const TextStyle& st);

} // namespace atlasgen
