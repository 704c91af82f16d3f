// The generated install tree against what the game looks up: every atlas a sound page, every texture
// name in the atlas its screen loads, animations that move, layouts that fit, sounds that decode.
#include "tools/atlasgen/Manifest.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Without DRAVIK_SOURCE_DIR the working directory is taken as the source root, so a run by hand
// has to start there for the manifests and tables to be found.
fs::path sourceDir() {
    const char* s = std::getenv("DRAVIK_SOURCE_DIR");
    return s ? fs::path(s) : fs::current_path();
}
// The fallback here is "install" below the working directory. With neither variable set, the
// sources and the install tree are therefore looked for under the same folder.
fs::path tree() {
    const char* b = std::getenv("DRAVIK_BUILD_DIR");
    return (b ? fs::path(b) : fs::current_path()) / "install";
}
fs::path manifestDir() {
    return sourceDir() / "assets" / "manifest";
}
fs::path tablesDir() {
    return sourceDir() / "tests" / "assets";
}

// x, y, w and h are the stored rectangle in page pixels, while fw and fh are the size the game
// sees. A 100x60 texture stored as 80x50 has w 80, h 50, fw 100 and fh 60, so pixel reads go by
// the first four and size checks by the last two.
struct Region {
    std::string name;
    int x, y, w, h;
    int fw = 0, fh = 0; // the texture's size: its frame's when it has a trimmed border, else w, h
};

// regions keeps every entry in XML order, duplicates included, while byName keeps the last entry
// of a name; a difference in their sizes thus reveals a duplicate. Copies of an Atlas share one
// page surface.
struct Atlas {
    std::string name, folder;
    int pageW = 0, pageH = 0;
    std::vector<Region> regions;
    std::map<std::string, Region> byName;
    std::shared_ptr<SDL_Surface> page;
};

// Rows are tab-separated. "a", tab, tab, "b" gives three columns with an empty middle one, but a
// trailing tab adds no column, so callers check or know the width. A file that cannot be opened
// gives no rows.
std::vector<std::vector<std::string>> readTable(const fs::path& p) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
        // The emptiness test has to come first, since it guards the look at the first character.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string c;
        while (std::getline(ss, c, '\t'))
            cols.push_back(c);
        rows.push_back(cols);
    }
    return rows;
}

// "desk1|desk2" gives two parts; an empty string gives none, and a separator at the end adds no
// empty part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, sep))
        out.push_back(part);
    return out;
}

// The atlases and manifests are loaded once for the whole suite and shared by its tests, so a test
// must not alter page pixels or regions that another one reads.
class AssetsTest : public ::testing::Test {
protected:
    // An atlas with broken XML, or one that names another picture, is left out of the map and
    // shows up later as a wrong count. One whose picture fails to decode is still entered, but
    // with a null page, so tests can tell the two cases apart.
    static void SetUpTestSuite() {
        // IMG_Init returns the formats that are ready, which may be only some of those asked for;
        // the mask makes sure that both are there.
        ASSERT_EQ(IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG),
                  IMG_INIT_PNG | IMG_INIT_JPG);
        atlases_ = new std::map<std::string, Atlas>();
        manifests_ = new std::map<std::string, atlasgen::Manifest>();
        for (const auto& e : fs::directory_iterator(manifestDir())) {
            if (e.path().extension() != ".atlas") continue;
            // The key is the atlas name written inside the manifest, not the manifest's file name.
            atlasgen::Manifest m = atlasgen::readManifest(e.path().string());
            (*manifests_)[m.atlas] = m;
        }
        // Maps each atlas to its texture folder. A new atlas needs an entry here and a higher
        // count in the first test, which expects these eleven.
        const std::map<std::string, std::string> folders = {
            {"core1", "core"},        {"login", "login"},       {"hallScene1", "hall"},
            {"hallScene2", "hall"},   {"hallScene3", "hall"},   {"hallScene4", "hall"},
            {"hall_newbie1", "hall"}, {"hall_newbie2", "hall"}, {"desk1", "teenpatti"},
            {"desk2", "teenpatti"},   {"desk3", "teenpatti"}};
        for (const auto& [name, folder] : folders) {
            Atlas a;
            a.name = name;
            a.folder = folder;
            fs::path dir = tree() / "assets/Dravik_main/assets/textures" / folder;
            pugi::xml_document doc;
            if (!doc.load_file((dir / (name + ".xml")).c_str())) continue;
            pugi::xml_node root = doc.child("TextureAtlas");
            if (std::string(root.attribute("imagePath").as_string()) != name + ".png") continue;
            for (pugi::xml_node s : root.children("SubTexture")) {
                // The defaults are chosen to fail: a missing x or y becomes -1 and a missing width
                // or height 0, and the bounds check of the first test rejects both.
                Region r{s.attribute("name").as_string(), s.attribute("x").as_int(-1),
                         s.attribute("y").as_int(-1), s.attribute("width").as_int(0),
                         s.attribute("height").as_int(0)};
                // An untrimmed texture has no frame attributes, so its own width and height serve
                // as its size.
                r.fw = s.attribute("frameWidth").as_int(r.w);
                r.fh = s.attribute("frameHeight").as_int(r.h);
                a.regions.push_back(r);
                a.byName[r.name] = r;
            }
            SDL_Surface* raw = IMG_Load((dir / (name + ".png")).c_str());
            if (raw) {
                // RGBA32 fixes the byte order in memory as red, green, blue, alpha whatever the
                // machine and the PNG's own format. The pixel readers below rely on it when they
                // step 4 bytes per pixel and take byte 3 as alpha.
                SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(raw);
                // The surface belongs to the shared pointer from here on, with SDL's own function
                // as the deleter; the copy put into the map below keeps it alive.
                a.page.reset(conv, SDL_FreeSurface);
                a.pageW = conv->w;
                a.pageH = conv->h;
            }
            (*atlases_)[name] = a;
        }
    }
    static void TearDownTestSuite() {
        // Deleting the map drops the page references it holds, so those surfaces go before the
        // image library is shut down.
        delete atlases_;
        delete manifests_;
        atlases_ = nullptr;
        manifests_ = nullptr;
        IMG_Quit();
    }

    // An unknown atlas gives null and records no failure, so the caller decides whether a miss is
    // an error.
    static const Atlas* atlas(const std::string& n) {
        auto it = atlases_->find(n);
        return it == atlases_->end() ? nullptr : &it->second;
    }
    static const Region* region(const std::string& atlasName, const std::string& tex) {
        const Atlas* a = atlas(atlasName);
        if (!a) return nullptr;
        auto it = a->byName.find(tex);
        return it == a->byName.end() ? nullptr : &it->second;
    }
    // Size of a texture wherever it is.
    static std::pair<int, int> size(const std::string& tex) {
        // Returns the untrimmed size from the first atlas that has the name; NoNameIsInTwoAtlases
        // is what makes that answer unambiguous. A miss is recorded as a failure at once, because
        // the 0x0 returned would slip under every upper limit checked with it.
        for (const auto& [n, a] : *atlases_) {
            auto it = a.byName.find(tex);
            if (it != a.byName.end()) return {it->second.fw, it->second.fh};
        }
        ADD_FAILURE() << "no texture " << tex;
        return {0, 0};
    }
    static uint32_t pixel(const Atlas& a, int x, int y) {
        // Rows are pitch bytes apart, which can be more than width times 4. The four bytes are
        // copied into an integer that is good for comparing pixels, not for reading channels, as
        // its value depends on the machine's byte order.
        const auto* p = static_cast<const uint8_t*>(a.page->pixels) + y * a.page->pitch + x * 4;
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    // Counts pixels with an alpha above 8 of 255, so a nearly invisible haze does not pass for a
    // drawing. It walks the stored rectangle and leaves the trimmed border out.
    static int opaquePixels(const Atlas& a, const Region& r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const auto* p = static_cast<const uint8_t*>(a.page->pixels) + y * a.page->pitch + x * 4;
                if (p[3] > 8) ++n;
            }
        return n;
    }

    // Held by pointer so that the surfaces are released in TearDownTestSuite and not during static
    // destruction after main.
    static std::map<std::string, Atlas>* atlases_;
    static std::map<std::string, atlasgen::Manifest>* manifests_;
};

std::map<std::string, Atlas>* AssetsTest::atlases_ = nullptr;
std::map<std::string, atlasgen::Manifest>* AssetsTest::manifests_ = nullptr;

// A power of two shares no bit with the number below it: 1024 & 1023 is 0, while 1000 & 999 is
// 992. Zero would pass that test, hence the check for v > 0.
bool isPow2(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

TEST_F(AssetsTest, EveryAtlasIsOnePowerOfTwoPageWithDisjointPaddedRegions) {
    ASSERT_EQ(atlases_->size(), 11u) << "an atlas is missing or its XML is broken";
    for (const auto& [name, a] : *atlases_) {
        SCOPED_TRACE(name);
        // This has to stop the test, since opaquePixels below reads through the page pointer.
        ASSERT_TRUE(a.page) << "page picture does not decode";
        EXPECT_TRUE(isPow2(a.pageW) && isPow2(a.pageH) && a.pageW <= 2048 && a.pageH <= 2048)
            << a.pageW << "x" << a.pageH;
        ASSERT_FALSE(a.regions.empty());
        EXPECT_EQ(a.byName.size(), a.regions.size()) << "duplicate names";
        for (size_t i = 0; i < a.regions.size(); ++i) {
            const Region& r = a.regions[i];
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= a.pageW &&
                        r.y + r.h <= a.pageH)
                << r.name << " lies outside the page";
            for (size_t j = i + 1; j < a.regions.size(); ++j) {
                const Region& o = a.regions[j];
                // Two regions are apart if at least 2 pixels lie between them on either axis. With
                // r at x 0 and 10 wide, o may begin at x 12 but not at 11, unless they are apart
                // vertically.
                bool apart = r.x + r.w + 2 <= o.x || o.x + o.w + 2 <= r.x || r.y + r.h + 2 <= o.y ||
                             o.y + o.h + 2 <= r.y;
                EXPECT_TRUE(apart) << r.name << " and " << o.name << " overlap or touch";
            }
            EXPECT_GT(opaquePixels(a, r), 0) << r.name << " is blank";
        }
    }
}

TEST_F(AssetsTest, NoNameIsInTwoAtlases) {
    // The asset manager keeps the first of two textures of one name; the second would never show.
    std::map<std::string, std::string> seen;
    for (const auto& [name, a] : *atlases_)
        for (const auto& r : a.regions) {
            // emplace leaves an existing entry as it is, so on a clash the message can name the
            // atlas that had the name first.
            auto [it, fresh] = seen.emplace(r.name, name);
            EXPECT_TRUE(fresh) << r.name << " is in " << it->second << " and " << name;
        }
}

TEST_F(AssetsTest, AtlasesHoldExactlyTheirManifests) {
    for (const auto& [name, m] : *manifests_) {
        if (m.kind != "atlas") continue;
        SCOPED_TRACE(name);
        const Atlas* a = atlas(name);
        ASSERT_NE(a, nullptr) << "no generated atlas for manifest " << name;
        EXPECT_EQ(a->folder, m.folder);
        // Equal counts, together with every manifest item being found below, also rule out extra
        // textures in the atlas as long as names are unique.
        EXPECT_EQ(a->regions.size(), m.items.size());
        for (const auto& it : m.items) {
            const Region* r = region(name, it.name);
            ASSERT_NE(r, nullptr) << it.name;
            // The manifest gives the full drawing size, so it is compared with the frame size and
            // not with the trimmed one.
            EXPECT_EQ(r->fw, it.w) << it.name;
            EXPECT_EQ(r->fh, it.h) << it.name;
        }
    }
}

TEST_F(AssetsTest, EveryNameTheGameLooksUpIsInTheAtlasItsScreenLoads) {
    auto rows = readTable(tablesDir() / "textures.txt");
    // A missing or cut table would leave the loop little or nothing to check, and the test would
    // pass for no reason.
    ASSERT_GT(rows.size(), 300u);
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 2u);
        bool found = false;
        // The second column lists alternatives separated by '|'; one atlas holding the name is
        // enough.
        for (const auto& a : split(row[1], '|'))
            if (region(a, row[0])) found = true;
        EXPECT_TRUE(found) << row[0] << " is in none of " << row[1];
    }
}

TEST_F(AssetsTest, FrameAnimationsSortInPlayOrderAndMove) {
    // Columns are the name prefix, the atlas that should hold the frames and the least number of
    // frames.
    for (const auto& row : readTable(tablesDir() / "frames.txt")) {
        const std::string& prefix = row[0];
        SCOPED_TRACE(prefix);
        const Atlas* a = atlas(row[1]);
        ASSERT_NE(a, nullptr);
        // The game builds a clip from every texture of any atlas starting with the prefix, in name order.
        std::vector<std::pair<std::string, const Atlas*>> frames;
        // All atlases are searched although the row names one, because a stray texture elsewhere
        // with the same prefix would join the clip. Such a stray also breaks the comparison with
        // the drawn names.
        for (const auto& [n, at] : *atlases_)
            for (const auto& r : at.regions)
                if (r.name.compare(0, prefix.size(), prefix) == 0) frames.push_back({r.name, &at});
        // Names sort by characters, so a frame ending in 10 comes before one ending in 2. Numbers
        // without leading zeros would thus play out of order, and the comparison with the
        // manifest's order catches it.
        std::sort(frames.begin(), frames.end());
        ASSERT_GE(frames.size(), static_cast<size_t>(std::stoi(row[2])));
        // Name order is the manifest's (drawing) order.
        std::vector<std::string> drawn;
        for (const auto& it : (*manifests_)[row[1]].items)
            if (it.name.compare(0, prefix.size(), prefix) == 0) drawn.push_back(it.name);
        std::vector<std::string> sorted;
        for (const auto& f : frames)
            sorted.push_back(f.first);
        EXPECT_EQ(sorted, drawn);
        // Only neighbours are compared, not the last frame with the first. Writing the bound as i
        // + 1 keeps it right for an empty list, where size() - 1 would wrap round.
        for (size_t i = 0; i + 1 < frames.size(); ++i) {
            const Region& r0 = frames[i].second->byName.at(frames[i].first);
            const Region& r1 = frames[i + 1].second->byName.at(frames[i + 1].first);
            // Stops the test on unequal sizes, because the loops below use r0's width and height
            // to read both regions.
            ASSERT_TRUE(r0.w == r1.w && r0.h == r1.h) << frames[i].first << " and " << frames[i + 1].first;
            bool differ = false;
            for (int y = 0; y < r0.h && !differ; ++y)
                for (int x = 0; x < r0.w && !differ; ++x)
                    differ = pixel(*frames[i].second, r0.x + x, r0.y + y) !=
                             pixel(*frames[i + 1].second, r1.x + x, r1.y + y);
            EXPECT_TRUE(differ) << frames[i].first << " and " << frames[i + 1].first
                                << " are the same picture";
        }
    }
}

// Sizes the screens rely on whatever the places of their pictures (those places are checked on the
// screens as built: tests/main/tableview test_desk, tests/main/hall test_screens).
TEST_F(AssetsTest, SizesFitTheScreens) {
    // Compares width and height together, as both come back in one pair.
    EXPECT_EQ(size("game_fold"), size("game_button_bg"));
    // The alert's box is 687 wide and its nine-slice rows 60-70 exist.
    EXPECT_EQ(size("pop_up_box_bg").first, 687);
    EXPECT_GT(size("pop_up_box_bg").second, 70) << "the nine-slice rows 60-70 must exist";
    // The mode cards fit the lobby's 500 high strip, the rooms the 325 high one.
    for (const char* card : {"teenpatti_hall_btn_game01", "teenpatti_hall_btn_game02",
                             "teenpatti_hall_btn_game03", "teenpatti_hall_btn_game04"})
        EXPECT_LE(size(card).second, 500) << card;
    for (const char* room : {"lever_basic", "lever_middle", "lever_vip", "lever_royal", "variatians_joker",
                             "variatians_no", "variatians_blind", "variatians_royal"})
        EXPECT_LE(size(room).second, 325) << room;
    // Popups fit the stage.
    for (const char* p : {"popup_bg", "sign_bg", "info_bg", "back_bg", "game_profile_bg"}) {
        auto [w, h] = size(p);
        EXPECT_TRUE(w <= 1440 && h <= 900) << p;
    }
    EXPECT_EQ(size("popup_big_bg"), (std::pair<int, int>{1440, 900}));
    for (const char* bg : {"login_bg", "teenpatti_hall_bg", "game_bg", "newbie_bg1", "newbie_bg2"})
        EXPECT_EQ(size(bg), (std::pair<int, int>{1440, 900})) << bg;
    // Rank digits are composed 28 apart.
    EXPECT_LE(size("rank_num8").first, 28);
}

// The alpha of a texture's pixel, in the texture's own coordinates (0 in a trimmed border).
int alphaOf(const std::map<std::string, Atlas>& atlases, const std::string& tex, int x, int y) {
    // Takes coordinates within the untrimmed texture and moves them to the page. A point in the
    // trimmed border, or outside the texture altogether, reads as transparent.
    for (const auto& [n, a] : atlases) {
        auto it = a.byName.find(tex);
        if (it == a.byName.end()) continue;
        const Region& r = it->second;
        // The trimmed border is taken as equal on both sides: with fw 100 and w 80, mx is 10, so x
        // 10 is the first stored column and x 90 is already outside.
        const int mx = (r.fw - r.w) / 2, my = (r.fh - r.h) / 2;
        if (x < mx || y < my || x >= mx + r.w || y >= my + r.h) return 0;
        const auto* p =
            static_cast<const uint8_t*>(a.page->pixels) + (r.y + y - my) * a.page->pitch + (r.x + x - mx) * 4;
        return p[3];
    }
    ADD_FAILURE() << "no texture " << tex;
    return 0;
}

// The first and last rows with a drawn pixel, or -1.
std::pair<int, int> drawnRows(const std::map<std::string, Atlas>& atlases, const std::string& tex, int w,
                              int h) {
    // One drawn pixel settles a row, so the inner loop stops there, but the outer one goes on to
    // the end because last must reach the lowest drawn row. Empty rows in between do not matter.
    int first = -1, last = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alphaOf(atlases, tex, x, y) > 8) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

// Where a picture meets what a screen places beside it, the art keeps clear of it.
TEST_F(AssetsTest, ArtKeepsClearOfWhatTheScreensPlaceNearIt) {
    // Hand banners at the side seats (1: 230,440; 3: 850,440) end where the winner's spread cards
    // begin (the seat's y 400 + 100).
    for (const char* b : {"game_win_trail", "game_win_pure", "game_win_Sequence", "game_win_Color",
                          "game_win_pair", "game_win_high"})
        EXPECT_LE(440 + size(b).second, 400 + 100) << b;
    // The local seat's seen badge (at 150, -10) ends above the first drawn row of its info box (at
    // 130, 25), which covers it.
    auto [bw, bh] = size("game_see_box");
    auto [iw, ih] = size("game_info_box");
    // Both edges are brought into the seat's coordinates by adding the picture's y to a row within
    // it: a badge drawn down to its row 30 would end at 20.
    const int badgeBottom = -10 + drawnRows(*atlases_, "game_see_box", bw, bh).second;
    const int boxTop = 25 + drawnRows(*atlases_, "game_info_box", iw, ih).first;
    EXPECT_LT(badgeBottom, boxTop);
    // The duel's lightning lies at the fire's place (x 200); the portraits end at x 325 and begin
    // at 650 (from y 100): the bolts stay between them.
    for (const char* l : {"game_pk_lightning1", "game_pk_lightning2"}) {
        auto [lw, lh] = size(l);
        // With the bolt at x 200, its columns 125 to 449 lie between the portraits, and any drawn
        // pixel outside them counts as beside. The minimum of drawn pixels keeps an almost blank
        // picture from passing.
        int drawn = 0, beside = 0;
        for (int y = 0; y < lh; ++y)
            for (int x = 0; x < lw; ++x)
                if (alphaOf(*atlases_, l, x, y) > 8) {
                    ++drawn;
                    if (200 + x < 325 || 200 + x >= 650) ++beside;
                }
        EXPECT_GT(drawn, 500) << l;
        EXPECT_EQ(beside, 0) << l;
    }
    // The waiting tip (centred, at y 255) hides the pot label (200x50 centred on 730, 310) beneath.
    auto [tw, th] = size("game_wait_bg");
    // The label covers x 630 to 829 and y 285 to 334, sampled on a coarse grid and shifted into
    // the tip's own coordinates. Alpha has to be exactly 255, since anything less lets the label
    // show through.
    const int tipX = (1440 - tw) / 2, tipY = 255;
    for (int y = 285; y < 335; y += 7)
        for (int x = 630; x < 830; x += 9)
            EXPECT_EQ(alphaOf(*atlases_, "game_wait_bg", x - tipX, y - tipY), 255) << x << "," << y;
    // The guide's pictures end inside their frames: the other seats' coin lines above the
    // picture's bottom, a fanned hand's leaning cards inside its sides.
    for (const char* t : {"newbie_player_other", "newbie_player_otherup"}) {
        auto [sw, sh] = size(t);
        // At least the two bottom rows must be clear: in a picture 100 high the last drawn row may
        // be 97 at most.
        EXPECT_LT(drawnRows(*atlases_, t, sw, sh).second, sh - 2) << t << ": cut at the bottom";
    }
    for (const char* t : {"newbie_pokerseen", "newbie_poker"}) {
        auto [hw, hh] = size(t);
        // Counts drawn pixels in the first and last columns only; a card that reaches either of
        // them is taken as cut off.
        int atEdge = 0;
        for (int y = 0; y < hh; ++y)
            atEdge += (alphaOf(*atlases_, t, 0, y) > 8) + (alphaOf(*atlases_, t, hw - 1, y) > 8);
        EXPECT_EQ(atEdge, 0) << t << ": cards cut at the sides";
    }
    // The toast's band begins 10 rows down: the first 10 rows of its picture (which maps one to one
    // onto the 60 rows of the toast) are clear.
    auto [ww, wh] = size("warm_bg");
    EXPECT_EQ(wh, 60);
    // Rows count from 0, so a first drawn row of 10 leaves rows 0 to 9 clear.
    EXPECT_GE(drawnRows(*atlases_, "warm_bg", ww, wh).first, 10);
    // The four columns at either end are left out, so the band's ends may fade; the rest of row 30
    // must be fully opaque.
    for (int x = 4; x < ww - 4; ++x)
        EXPECT_EQ(alphaOf(*atlases_, "warm_bg", x, 30), 255) << x << ": the band lets the screen through";
}

// The login picture's table edge lies where the start picture's does, so the loading screen's
// picture and the login scene meet without a jump.
TEST_F(AssetsTest, TheLoginTableEdgeMatchesTheStartPicture) {
    // Looks from the middle row downwards for the first pixel with strong red and green and little
    // blue, and gives its row or -1. Starting halfway keeps gold in the upper half from being
    // taken for the table's edge. The surface must be RGBA32.
    auto goldRow = [](SDL_Surface* s, int x) {
        for (int y = s->h / 2; y < s->h; ++y) {
            const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            if (p[0] > 200 && p[1] > 160 && p[2] < 130) return y;
        }
        return -1;
    };
    SDL_Surface* raw = IMG_Load((tree() / "launcher/loading_bg_start.jpg").c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    std::shared_ptr<SDL_Surface> start(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0),
                                       SDL_FreeSurface);
    // The conversion has made its own copy, so the loaded picture can go.
    SDL_FreeSurface(raw);
    const Region* r = region("login", "login_bg");
    ASSERT_TRUE(r);
    const Atlas* a = atlas("login");
    // The region is copied out of the page so that rows count from the top of the login picture,
    // as they do in the start picture.
    std::shared_ptr<SDL_Surface> login(
        SDL_CreateRGBSurfaceWithFormat(0, r->w, r->h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    SDL_Rect from{r->x, r->y, r->w, r->h};
    // With blending off the blit copies colour and alpha unchanged; otherwise translucent pixels
    // would be mixed with the empty target. The mode stays set on the shared page, but the tests
    // that read its bytes directly are not affected.
    SDL_SetSurfaceBlendMode(a->page.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(a->page.get(), &from, login.get(), nullptr);
    for (int x : {40, 700, 1400}) {
        const int s = goldRow(start.get(), x), l = goldRow(login.get(), x);
        // A search that finds nothing gives -1 and fails here. Since s is then known to be a real
        // row, the tolerance of 2 rows below also fails a login picture without an edge.
        EXPECT_GT(s, 0) << x;
        EXPECT_NEAR(l, s, 2) << x;
    }
}

// The length is passed in because a magic number may contain zero bytes, as one of the font
// signatures does. Data shorter than n is refused before any comparison.
bool startsWith(const std::string& data, const char* magic, size_t n) {
    return data.size() >= n && std::memcmp(data.data(), magic, n) == 0;
}

TEST_F(AssetsTest, InstallTreeFilesExistAndDecode) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
    // The device has to be open before any sound is loaded, as the mixer converts each one to the
    // device's format while loading it.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may not have opened with the values asked for, so the lengths below are worked
    // out from those it reports.
    Mix_QuerySpec(&freq, &format, &channels);
    // Columns are the path below the install tree and the kind, which picks the checks; any other
    // kind is only checked for being present and not empty.
    for (const auto& row : readTable(tablesDir() / "files.txt")) {
        fs::path p = tree() / row[0];
        const std::string& kind = row[1];
        SCOPED_TRACE(row[0]);
        std::ifstream in(p, std::ios::binary);
        ASSERT_TRUE(in) << "missing";
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(data.empty());
        if (kind == "xml") {
            pugi::xml_document doc;
            EXPECT_TRUE(doc.load_string(data.c_str()));
            EXPECT_TRUE(doc.child("data"));
        } else if (kind == "png" || kind == "jpeg") {
            EXPECT_TRUE(kind == "png" ? startsWith(data, "\x89PNG", 4) : startsWith(data, "\xff\xd8\xff", 3));
            SDL_Surface* s = IMG_Load(p.c_str());
            EXPECT_NE(s, nullptr) << IMG_GetError();
            if (s) SDL_FreeSurface(s);
        } else if (kind == "font") {
            // Either signature will do: the first is that of TrueType outlines, "OTTO" that of
            // OpenType fonts with CFF outlines.
            EXPECT_TRUE(startsWith(data, "\x00\x01\x00\x00", 4) || startsWith(data, "OTTO", 4));
        } else if (kind == "text") {
            // The fragment matches "Licence" and "License" alike, with a capital or a small first
            // letter.
            EXPECT_NE(data.find("icens"), std::string::npos) << "no licence text";
        } else if (kind == "mp3") {
            // An MP3 begins with a frame, whose first eleven bits are all set, or with an ID3 tag.
            // A second byte of 0xfb passes, as 0xfb & 0xe0 is 0xe0. The casts matter where char is
            // signed, because a byte of 0xff would otherwise read as -1.
            bool frame = data.size() > 2 && static_cast<uint8_t>(data[0]) == 0xff &&
                         (static_cast<uint8_t>(data[1]) & 0xe0) == 0xe0;
            EXPECT_TRUE(frame || startsWith(data, "ID3", 3));
            // Despite its name the call decodes MP3 too, once that support has been initialised as
            // above.
            Mix_Chunk* c = Mix_LoadWAV(p.c_str());
            ASSERT_NE(c, nullptr) << Mix_GetError();
            // Bytes divided by bytes per second: at 44100 Hz, two channels and 16 bits a second
            // takes 176400 bytes, so the 8 seconds asked of the lobby music are 1411200 bytes.
            double seconds = c->alen / double(freq * channels * (SDL_AUDIO_BITSIZE(format) / 8));
            EXPECT_GT(seconds, 0.05);
            if (p.filename() == "bgplay.mp3") {
                EXPECT_GT(seconds, 8.0) << "the lobby music is a loop, not a blip";
            }
            Mix_FreeChunk(c);
        }
    }
    // Closed in the reverse order of opening: the device, then the decoders, then SDL itself.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}

TEST_F(AssetsTest, ConfigurationPointsAtTheLoopbackDevserver) {
    pugi::xml_document server;
    ASSERT_TRUE(server.load_file((tree() / "server.xml").c_str()));
    // A missing node or key reads as an empty string in pugixml, so absent settings fail the
    // comparisons below instead of crashing the test.
    pugi::xml_node d = server.child("data");
    EXPECT_STREQ(d.child_value("platform"), "google");
    EXPECT_STRNE(d.child_value("version"), "");
    EXPECT_STRNE(d.child_value("facebook"), "");
    for (const char* key : {"httpUrl", "httpUrlDebug"})
        EXPECT_STREQ(d.child_value(key), "http://127.0.0.1:8080/vantaro/TeenpattiClientServlet") << key;
    pugi::xml_document config;
    ASSERT_TRUE(config.load_file((tree() / "assets/Dravik_main/config.xml").c_str()));
    EXPECT_STREQ(config.child("data").child_value("platform"), "google");
    EXPECT_STREQ(config.child("data").child_value("version"), "0.1");
}

} // namespace
