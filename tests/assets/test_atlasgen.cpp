// The generator's manifest reader and packer: what the build's atlases rest on.
#include "tools/atlasgen/Manifest.h"
#include "tools/atlasgen/Pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace atlasgen;

namespace {

fs::path writeTemp(const std::string& name, const std::string& text) {
    fs::path p = fs::temp_directory_path() / ("atlasgen_test_" + std::to_string(::getpid()) + "_" + name);
    std::ofstream(p) << text;
    return p;
}

TEST(AtlasgenManifest, ReadsDirectivesOptionsLabelsAndFrameRanges) {
    fs::path p = writeTemp("ok.atlas", "# comment\n@atlas desk9\n@folder teenpatti\n"
                                       "game_fold  160x80  btn:red,icon=close,size=30  Pack it\\nin\n"
                                       "2_00[008-011]  130x130  countdown\n"
                                       "headIcon_[1-2]_150x150  150x150  avatar  -\n");
    Manifest m = readManifest(p.string());
    fs::remove(p);
    EXPECT_EQ(m.atlas, "desk9");
    EXPECT_EQ(m.folder, "teenpatti");
    ASSERT_EQ(m.items.size(), 7u);
    const Item& b = m.items[0];
    EXPECT_EQ(b.name, "game_fold");
    EXPECT_EQ(b.w, 160);
    EXPECT_EQ(b.h, 80);
    EXPECT_EQ(b.style, "btn");
    EXPECT_TRUE(b.has("red"));
    EXPECT_EQ(b.opt("icon"), "close");
    EXPECT_DOUBLE_EQ(b.num("size", 0), 30);
    EXPECT_DOUBLE_EQ(b.num("missing", 7), 7);
    EXPECT_EQ(b.label, "Pack it\nin");
    // Ranges keep the first bound's width and their suffix; frames know their index and count.
    const char* frames[] = {"2_00008", "2_00009", "2_00010", "2_00011"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.items[1 + i].name, frames[i]);
        EXPECT_EQ(m.items[1 + i].frame, i);
        EXPECT_EQ(m.items[1 + i].frames, 4);
    }
    EXPECT_EQ(m.items[5].name, "headIcon_1_150x150");
    EXPECT_EQ(m.items[6].name, "headIcon_2_150x150");
    EXPECT_EQ(m.items[6].label, "");
}

TEST(AtlasgenManifest, RejectsMalformedLinesWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {"@atlas a\nx 10 btn\n", ":2:"},         // size without x
        {"@atlas a\nx 0x10 btn\n", ":2:"},       // empty size
        {"@atlas a\n\nx 4000x10 btn\n", ":3:"},  // larger than a page
        {"@atlas a\nx 10x10\n", ":2:"},          // no style
        {"@atlas a\n@colour red\n", ":2:"},      // unknown directive
        {"@atlas a\nf[9-2] 10x10 btn\n", ":2:"}, // backwards range
        {"x 10x10 btn\n", "missing @atlas"},
    };
    for (const auto& c : cases) {
        fs::path p = writeTemp("bad.atlas", c.text);
        try {
            readManifest(p.string());
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
        fs::remove(p);
    }
    EXPECT_THROW(readManifest("/nonexistent/x.atlas"), std::runtime_error);
}

TEST(AtlasgenPack, ChoosesTheSmallestPageAndKeepsThePadding) {
    // Four 62x62 squares fit a 128x128 page only with the padding against the far edges allowed.
    std::vector<Rect> sizes(4, Rect{0, 0, 62, 62});
    auto p = pack(sizes, 2, 2048);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pageW * p->pageH, 128 * 128);
    for (size_t i = 0; i < sizes.size(); ++i)
        for (size_t j = i + 1; j < sizes.size(); ++j) {
            const Rect &a = p->rects[i], &b = p->rects[j];
            EXPECT_TRUE(a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y ||
                        b.y + b.h + 2 <= a.y);
        }
    // A 1440x900 background takes a 2048x1024 page; a second one a 2048x2048 page; a third none.
    std::vector<Rect> bg(1, Rect{0, 0, 1440, 900});
    EXPECT_EQ(pack(bg, 2, 2048)->pageH, 1024);
    bg.push_back(bg[0]);
    EXPECT_EQ(pack(bg, 2, 2048)->pageH, 2048);
    bg.push_back(bg[0]);
    EXPECT_FALSE(pack(bg, 2, 2048));
    EXPECT_FALSE(pack({Rect{0, 0, 3000, 10}}, 2, 2048));
}

} // namespace
