// atlasgen: draws the game's placeholder textures from a manifest and writes them out.
//
//   atlasgen atlas <manifest> <outdir> [--sheet <png>]     <outdir>/<atlas>.png and <atlas>.xml
//   atlasgen pictures <manifest> <outdir> [--sheet <png>]  one file per texture (.png, or .jpg if named so)
//   atlasgen compose <texturesdir> <layout> <out.png>      a mock screen: lines of "name x y [scale]"
//
// --sheet also writes a contact sheet: every texture on a checkerboard with its name, and the card
// faces at the table's scales, for looking the artwork over.
#include "Canvas.h"
#include "Manifest.h"
#include "Pack.h"
#include "Styles.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace atlasgen;

namespace {

// Draws each manifest item once and turns the results into loose pictures, a packed atlas with its
// XML, or a contact sheet. run() keeps the rendered surfaces in a vector that shares its index
// with the manifest items and the packed rectangles, so the three must stay in the same order.
// Surfaces hold only the part inside the margin until withMargin() puts the border back. compose()
// goes the other way: it reads atlases from disk and places their regions on a mock screen. Output
// goes to a ".tmp" name first and is then renamed, and exceptions end in main() as exit code 1.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, CairoDeleter>;

// An ARGB32 image surface starts fully transparent, so callers need not clear it. On failure cairo
// returns an error surface, not null; a context made on it carries the error, which is how
// render() notices.
Surface newSurface(int w, int h) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
}

// `margin=N` on any line: the picture is drawn N smaller on every side. An atlas keeps only that
// part on its page and describes the full size as the entry's frame (frameX/frameY -N), so the
// texture keeps its size and its clear border costs no page space; loose pictures get the border.
int marginOf(const Item& it) {
    int m = static_cast<int>(it.num("margin", 0));
    // At least one pixel must remain in both directions: a width of 10 accepts a margin of 4 (2
    // pixels left) and rejects 5.
    if (m < 0 || 2 * m >= it.w || 2 * m >= it.h)
        throw std::runtime_error("line " + std::to_string(it.line) + ": margin of " + it.name + " too large");
    return m;
}

// The style gets a copy of the item with the reduced size, so it lays itself out within the margin
// without knowing of it. An item of 100x60 with margin 4 comes back as a 92x52 surface.
Surface render(const Item& it) {
    Item inner = it;
    const int m = marginOf(it);
    inner.w -= 2 * m;
    inner.h -= 2 * m;
    Surface s = newSurface(inner.w, inner.h);
    Context cr(cairo_create(s.get()));
    drawItem(cr.get(), inner);
    // A cairo context keeps its first error and ignores later drawing, so this one check covers
    // everything drawItem() did.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("line " + std::to_string(it.line) + ": drawing " + it.name + " failed");
    cairo_surface_flush(s.get());
    return s;
}

// The drawn part of an item with its clear border put back.
Surface withMargin(const Item& it, cairo_surface_t* drawn) {
    const int m = marginOf(it);
    Surface s = newSurface(it.w, it.h);
    Context cr(cairo_create(s.get()));
    // Outside its bounds the source counts as transparent, so painting the whole surface leaves a
    // clear border of m pixels around the drawn part. With a margin of 0 this is a plain copy.
    cairo_set_source_surface(cr.get(), drawn, m, m);
    cairo_paint(cr.get());
    cairo_surface_flush(s.get());
    return s;
}

// The rename comes only after a complete write, so a failure leaves an earlier file at the final
// name untouched.
void writePng(cairo_surface_t* s, const fs::path& path) {
    fs::path tmp = path;
    tmp += ".tmp";
    if (cairo_surface_write_to_png(s, tmp.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string());
    fs::rename(tmp, path);
}

void writeJpeg(cairo_surface_t* s, const fs::path& path) {
    fs::path tmp = path;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before this call; the quality comes
    // after it because the defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(w * 3);
    while (c.next_scanline < c.image_height) {
        // Rows are stride bytes apart, which need not equal w * 4. Each pixel is a native-endian
        // 32-bit value with alpha on top, then red, green and blue, so the shifts work on either
        // byte order.
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + c.next_scanline * stride);
        for (int x = 0; x < w; ++x) { // opaque picture: premultiplied equals straight
            row[x * 3] = (px[x] >> 16) & 0xff;
            row[x * 3 + 1] = (px[x] >> 8) & 0xff;
            row[x * 3 + 2] = px[x] & 0xff;
        }
        JSAMPROW r = row.data();
        // This call advances c.next_scanline, which is what ends the loop.
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    fs::rename(tmp, path);
}

// Meant for attributes in double quotes, which is why the apostrophe passes unchanged. Multi-byte
// UTF-8 also passes, since none of its bytes equals one of the four characters.
std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char ch : s) {
        switch (ch) {
        case '&':
            o += "&amp;";
            break;
        case '<':
            o += "&lt;";
            break;
        case '>':
            o += "&gt;";
            break;
        case '"':
            o += "&quot;";
            break;
        default:
            o += ch;
        }
    }
    return o;
}

// The squares are a fixed 16 pixels, so the last row or column may reach past the area and the
// clip cuts it off. The save and restore pair keeps that clip from affecting later drawing.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 16 < h; ++j)
        for (int i = 0; i * 16 < w; ++i) {
            setColor(cr, ((i + j) % 2) ? hex(0x3a3a44) : hex(0x2c2c34));
            cairo_rectangle(cr, x + i * 16, y + j * 16, 16, 16);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Every texture scaled to fit a cell, with its name and size; the card faces also at 1 / 0.7 / 0.3.
void writeSheet(const std::vector<Item>& items, const std::vector<Surface>& pics, const std::string& title,
                const fs::path& path) {
    const int cell = 200, cols = 10, capH = 34;
    std::vector<size_t> cards;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].style == "card" || items[i].style == "cardback") cards.push_back(i);
    // Rounds up so that a partly filled last row gets its space: 23 items give (23 + 9) / 10 = 3
    // rows.
    int rows = (static_cast<int>(items.size()) + cols - 1) / cols;
    // Room for the three card rows. With the paddings below, cards of height h need 58 + h * (1 +
    // 0.7 + 0.3), so heights up to 181 fit; taller cards or another scale need a larger value
    // here.
    int scalesH = cards.empty() ? 0 : 420;
    int W = cols * cell, H = 60 + rows * (cell + capH) + scalesH;
    Surface s = newSurface(W, H);
    Context cr(cairo_create(s.get()));
    setColor(cr.get(), hex(0x18181d));
    cairo_paint(cr.get());
    TextStyle head;
    head.size = 30;
    head.align = -1;
    drawText(cr.get(), title, 20, 10, W - 40, 40, head);
    TextStyle cap;
    cap.size = 13;
    cap.bold = false;
    cap.color = hex(0xdddddd);
    for (size_t i = 0; i < items.size(); ++i) {
        // Integer division picks the row and the remainder the column: item 23 lands at x = 600, y
        // = 60 + 2 * 234 = 528.
        double x = (i % cols) * cell, y = 60 + (i / cols) * (cell + capH);
        checker(cr.get(), x + 4, y + 4, cell - 8, cell - 8);
        // Shrinks to fit but never enlarges: a 400x300 texture gets 188 / 400 = 0.47, a 64x64 one
        // stays at 1. The item's full size is used here and for centring, so the surfaces passed
        // in must already have their margins back.
        double sc = std::min(1.0, std::min((cell - 12.0) / items[i].w, (cell - 12.0) / items[i].h));
        cairo_save(cr.get());
        cairo_translate(cr.get(), x + (cell - items[i].w * sc) / 2, y + (cell - items[i].h * sc) / 2);
        cairo_scale(cr.get(), sc, sc);
        cairo_set_source_surface(cr.get(), pics[i].get(), 0, 0);
        cairo_paint(cr.get());
        cairo_restore(cr.get());
        drawText(cr.get(),
                 items[i].name + "  " + std::to_string(items[i].w) + "x" + std::to_string(items[i].h), x + 2,
                 y + cell, cell - 4, capH, cap);
    }
    if (!cards.empty()) {
        // One row per table scale: the backs, then ace to king with the suits taking turns.
        std::map<std::string, size_t> byName;
        for (size_t i : cards)
            byName[items[i].name] = i;
        std::vector<size_t> row;
        for (size_t i : cards)
            if (items[i].style == "cardback") row.push_back(i);
        for (int v = 1; v <= 13; ++v) {
            // Face names are built as p_<suit>_<value> with the suit running 1 to 4 and round
            // again: p_1_1, p_2_2, p_3_3, p_4_4, p_1_5. Faces the manifest lacks are left out
            // without an error.
            auto f = byName.find("p_" + std::to_string((v - 1) % 4 + 1) + "_" + std::to_string(v));
            if (f != byName.end()) row.push_back(f->second);
        }
        double y = 60 + rows * (cell + capH) + 10;
        setColor(cr.get(), hex(0x0f6b3a));
        cairo_rectangle(cr.get(), 0, y, W, scalesH - 10);
        cairo_fill(cr.get());
        y += 16;
        for (double sc : {1.0, 0.7, 0.3}) {
            double x = 20, rowH = 0;
            for (size_t i : row) {
                cairo_save(cr.get());
                cairo_translate(cr.get(), x, y);
                cairo_scale(cr.get(), sc, sc);
                cairo_set_source_surface(cr.get(), pics[i].get(), 0, 0);
                cairo_paint(cr.get());
                cairo_restore(cr.get());
                // Advances by the scaled width, so the gap stays 8 pixels at every scale: a card
                // 150 wide takes 158 at full size and 53 at 0.3.
                x += items[i].w * sc + 8;
                rowH = std::max(rowH, items[i].h * sc);
            }
            y += rowH + 16;
        }
    }
    writePng(s.get(), path);
}

// The game's own parts of a mock screen, drawn over the textures:
//   @text x y w h size rrggbb words   a text field as the game sets it (plain face, centred both ways)
//   @rect x y w h rrggbb alpha        a quad, such as a dimmer
void overlay(cairo_t* cr, const std::string& kind, double x, double y, std::istringstream& ls) {
    // The caller has already read the kind, x and y, so the stream stands at the width. Alpha may
    // be left out of a @rect: reading at the end of the line leaves it at 1.
    double w = 0, h = 0, a = 1;
    std::string colour;
    ls >> w >> h;
    if (kind == "@rect") {
        ls >> colour >> a;
        // The colour is required: std::stoul throws on an empty or non-hex word, which ends the
        // whole run.
        Rgba c = hex(static_cast<uint32_t>(std::stoul(colour, nullptr, 16)), a);
        setColor(cr, c);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        return;
    }
    double size = 24;
    ls >> size >> colour;
    std::string words, rest;
    std::getline(ls, rest);
    // Leading spaces are dropped and later ones kept; a line without words gives npos and an empty
    // text. A backslash followed by n becomes a line break, while other backslashes stay as they
    // are.
    for (size_t i = rest.find_first_not_of(' '); i != std::string::npos && i < rest.size(); ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
            words += '\n';
            ++i;
        } else {
            words += rest[i];
        }
    }
    TextStyle t;
    t.size = size;
    t.bold = false;
    t.color = hex(static_cast<uint32_t>(std::stoul(colour, nullptr, 16)));
    t.wrap = true;
    t.shrink = false;
    drawText(cr, words, x, y, w, h, t);
}

// A mock screen from generated atlases: every line of the layout is "name x y [scale]", or one of the
// overlay lines above.
int compose(const fs::path& texturesDir, const fs::path& layout, const fs::path& out) {
    struct Sub {
        // Borrowed from the pages map, which holds the reference until the end of compose().
        cairo_surface_t* page;
        int x, y, w, h;
        int fx = 0, fy = 0; // where the region sits in its untrimmed frame (zero or negative)
    };
    std::map<std::string, cairo_surface_t*> pages;
    std::map<std::string, Sub> subs;
    // Matches the attribute order and single spaces that the atlas mode of run() writes, so a
    // change to that output needs the same change here. The frame pair is optional because entries
    // without a margin don't have it.
    std::regex sub(
        R"re(<SubTexture name="([^"]+)" x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)"(?: frameX="(-?\d+)" frameY="(-?\d+)")?)re");
    for (const auto& e : fs::recursive_directory_iterator(texturesDir)) {
        if (e.path().extension() != ".xml") continue;
        fs::path png = e.path();
        png.replace_extension(".png");
        // The page is found by swapping the extension of the XML file; the imagePath attribute is
        // not read. If two atlases hold the same texture name, the one visited last wins, and the
        // directory order is unspecified.
        cairo_surface_t* page = cairo_image_surface_create_from_png(png.c_str());
        pages[png.string()] = page;
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), sub), end; it != end; ++it)
            subs[(*it)[1]] = {page,
                              std::stoi((*it)[2]),
                              std::stoi((*it)[3]),
                              std::stoi((*it)[4]),
                              std::stoi((*it)[5]),
                              (*it)[6].matched ? std::stoi((*it)[6]) : 0,
                              (*it)[7].matched ? std::stoi((*it)[7]) : 0};
    }
    Surface s = newSurface(1440, 900);
    Context cr(cairo_create(s.get()));
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
    std::ifstream in(layout);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string name;
        double x = 0, y = 0, sc = 1;
        // Drops blank lines, lines without two numbers, and comments, including a commented-out
        // entry such as "#name 10 20" that would otherwise parse.
        if (!(ls >> name >> x >> y) || name[0] == '#') continue;
        if (name == "@text" || name == "@rect") {
            overlay(cr.get(), name, x, y, ls);
            continue;
        }
        ls >> sc;
        auto it = subs.find(name);
        if (it == subs.end()) {
            std::cerr << "compose: no texture " << name << "\n";
            continue;
        }
        const Sub& u = it->second;
        cairo_save(cr.get());
        cairo_translate(cr.get(), x, y);
        cairo_scale(cr.get(), sc, sc);
        // Applied after the scale, so the frame offset is in texture pixels: a frameX of -4 moves
        // the region 4 pixels right, which is 2 on the screen at scale 0.5.
        cairo_translate(cr.get(), -u.fx, -u.fy);
        // The clip keeps neighbouring textures out, since the source set below is the whole page,
        // shifted so that the region's corner falls on the origin.
        cairo_rectangle(cr.get(), 0, 0, u.w, u.h);
        cairo_clip(cr.get());
        cairo_set_source_surface(cr.get(), u.page, -u.x, -u.y);
        cairo_paint(cr.get());
        cairo_restore(cr.get());
    }
    writePng(s.get(), out);
    for (auto& [k, p] : pages)
        cairo_surface_destroy(p);
    return 0;
}

int run(int argc, char** argv) {
    // Handled first because compose takes a directory and a layout where the other modes expect a
    // manifest.
    if (argc >= 5 && std::string(argv[1]) == "compose") return compose(argv[2], argv[3], argv[4]);
    if (argc < 4) {
        std::cerr << "usage: atlasgen atlas|pictures <manifest> <outdir> [--sheet <png>]\n";
        return 2;
    }
    std::string mode = argv[1];
    Manifest m = readManifest(argv[2]);
    fs::path out = argv[3];
    fs::path sheet;
    // Stops one short of the end so that --sheet always has a value after it; if it is given
    // twice, the last one counts.
    for (int i = 4; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--sheet") sheet = argv[i + 1];
    fs::create_directories(out);

    std::vector<Surface> pics;
    for (const Item& it : m.items)
        pics.push_back(render(it));

    if (mode == "pictures") {
        for (size_t i = 0; i < m.items.size(); ++i) {
            fs::path p = out / m.items[i].name;
            Surface full = withMargin(m.items[i], pics[i].get());
            if (p.extension() == ".jpg")
                writeJpeg(full.get(), p);
            else {
                // Appends instead of replacing, so "icon" becomes icon.png and a name with another
                // dot, such as "a.b", becomes a.b.png.
                if (p.extension() != ".png") p += ".png";
                writePng(full.get(), p);
            }
        }
    } else if (mode == "atlas") {
        std::vector<Rect> sizes;
        // These must be the sizes render() produced, margin taken off, or the copies below would
        // cut or pad the pictures.
        for (const Item& it : m.items)
            sizes.push_back({0, 0, it.w - 2 * marginOf(it), it.h - 2 * marginOf(it)});
        auto packing = pack(sizes, 2, 2048);
        if (!packing)
            throw std::runtime_error(std::string(argv[2]) + ": textures do not fit one 2048x2048 page");
        Surface page = newSurface(packing->pageW, packing->pageH);
        Context cr(cairo_create(page.get()));
        // Copies colour and alpha as they are instead of blending. The rectangle limits each copy
        // to its own place, so the rest of the page stays transparent.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        for (size_t i = 0; i < m.items.size(); ++i) {
            cairo_set_source_surface(cr.get(), pics[i].get(), packing->rects[i].x, packing->rects[i].y);
            cairo_rectangle(cr.get(), packing->rects[i].x, packing->rects[i].y, packing->rects[i].w,
                            packing->rects[i].h);
            cairo_fill(cr.get());
        }
        cairo_surface_flush(page.get());
        writePng(page.get(), out / (m.atlas + ".png"));
        fs::path xml = out / (m.atlas + ".xml");
        fs::path tmp = xml;
        tmp += ".tmp";
        {
            // The block closes the stream before the rename, so the renamed file is complete.
            std::ofstream x(tmp);
            x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" << m.atlas
              << ".png\">\n";
            for (size_t i = 0; i < m.items.size(); ++i) {
                const Rect& r = packing->rects[i];
                x << "  <SubTexture name=\"" << xmlEscape(m.items[i].name) << "\" x=\"" << r.x << "\" y=\""
                  << r.y << "\" width=\"" << r.w << "\" height=\"" << r.h << "\"";
                // Written only for a margin other than 0. The 100x60 item with margin 4 has width
                // 92, height 52, frameX and frameY -4, and the full 100x60 as its frame.
                if (int mg = marginOf(m.items[i]))
                    x << " frameX=\"" << -mg << "\" frameY=\"" << -mg << "\" frameWidth=\"" << m.items[i].w
                      << "\" frameHeight=\"" << m.items[i].h << "\"";
                x << "/>\n";
            }
            x << "</TextureAtlas>\n";
            if (!x) throw std::runtime_error("cannot write " + xml.string());
        }
        fs::rename(tmp, xml);
    } else {
        std::cerr << "atlasgen: unknown mode " << mode << "\n";
        return 2;
    }
    if (!sheet.empty()) {
        // The sheet needs full-size pictures. Replacing them here is possible because the atlas or
        // the loose files are already written from the trimmed ones.
        for (size_t i = 0; i < m.items.size(); ++i)
            if (marginOf(m.items[i])) pics[i] = withMargin(m.items[i], pics[i].get());
        fs::create_directories(sheet.parent_path());
        writeSheet(m.items, pics, m.atlas + " (" + std::to_string(m.items.size()) + " textures)", sheet);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "atlasgen: " << e.what() << "\n";
        return 1;
    }
}
