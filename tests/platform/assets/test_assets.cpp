/*
 * Files are written into a fresh folder for each test, loaded through an AssetManager, and checked
 * by the textures, sounds and trace lines that result. Loading moves forward only when the assets
 * frame phase runs, so a test queues paths, calls loadQueue with a Recorder's callback and then
 * runs frames until a ratio of 1 arrives. Trace capture is on for the whole test, because failed,
 * skipped and duplicate files are reported there and not to the caller. Pixel checks compare a
 * texture read back from the renderer with what SDL_image decodes from the same file. The last two
 * tests create an Application of their own to load on a real clock.
 */
#include "platform/SoftwareRenderer.h"
#include "platform/app/Application.h"
#include "platform/app/FrameHooks.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetManager.h"
#include "platform/media/Sound.h"
#include "platform/render/Renderer.h"

#include "StorageDamage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so it is flushed and closed when the statement ends and the file can
// be read as soon as this returns. Binary mode keeps PNG and WAV bytes unchanged.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Fills the whole picture with one colour, given as 0xAARRGGBB; 0xFF00FF00 is opaque green.
void writePng(const fs::path& p, int w, int h, uint32_t argb) {
    fs::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    IMG_SavePNG(s, p.string().c_str());
    SDL_FreeSurface(s);
}

// A PNG of any colour type, depth and interlacing, written with libpng; pixel (x, y) comes from
// `sample(x, y, channel)` (0-255, or 0-65535 at 16 bits). `trns` marks a transparent colour
// (palette entry 0, or grey/RGB value 0).
struct PngKind {
    const char* name;
    // The type is one of libpng's PNG_COLOR_TYPE constants, and the depth is in bits per channel.
    int type, depth;
    bool interlaced, trns;
};
// Builds the whole picture in memory and hands libpng a pointer to each row. The depth has to be 8
// or 16, since the sizes are counted in whole bytes. A failed ASSERT leaves only this function,
// and the calling test carries on.
void writePngKind(const fs::path& p, const PngKind& k, int w, int h) {
    fs::create_directories(p.parent_path());
    FILE* f = std::fopen(p.string().c_str(), "wb");
    ASSERT_TRUE(f);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a value other than 0, which then
    // fails the ASSERT.
    ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), k.depth, k.type,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (k.type == PNG_COLOR_TYPE_PALETTE) {
        png_color pal[16];
        // Sixteen distinct colours; entry 1, for example, is (16, 239, 7). The palette has to be
        // set before the header is written.
        for (int i = 0; i < 16; ++i)
            pal[i] = {png_byte(i * 16), png_byte(255 - i * 16), png_byte(i * 7)};
        png_set_PLTE(png, info, pal, 16);
    }
    if (k.trns) {
        png_byte alpha[1] = {0};
        png_color_16 zero{};
        // For a palette the one alpha byte makes entry 0 transparent. For grey and RGB the alpha
        // count is 0 and the colour value zero is the transparent key instead.
        png_set_tRNS(png, info, alpha, k.type == PNG_COLOR_TYPE_PALETTE ? 1 : 0, &zero);
    }
    png_write_info(png, info);
    const int channels = k.type == PNG_COLOR_TYPE_PALETTE || k.type == PNG_COLOR_TYPE_GRAY ? 1
                         : k.type == PNG_COLOR_TYPE_GRAY_ALPHA                             ? 2
                         : k.type == PNG_COLOR_TYPE_RGB                                    ? 3
                                                                                           : 4;
    const int bytes = k.depth / 8;
    std::vector<png_byte> pixels(size_t(w) * size_t(h) * size_t(channels * bytes));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // Palette pictures get blocks 7 wide and 5 high, so pixel (7, 5) has index 1 + 1 =
                // 2. The other types get a pattern that differs by channel, so swapped channels
                // would show up.
                unsigned v = k.type == PNG_COLOR_TYPE_PALETTE ? unsigned((x / 7 + y / 5) % 16)
                                                              : unsigned((x * 37 + y * 11 + c * 71) % 256);
                // Alpha is 255 for two pixels out of three and takes the pattern value for the
                // third. RGBA pixel (0, 0) has alpha 3 * 71 = 213, so the picture is not opaque.
                if (c == 3 || (k.type == PNG_COLOR_TYPE_GRAY_ALPHA && c == 1)) v = (x + y) % 3 ? 255 : v;
                // Byte offset of the sample. In an 8-bit RGBA picture 301 wide, channel 3 of pixel
                // (2, 1) is at (301 + 2) * 4 + 3 = 1215.
                size_t at =
                    ((size_t(y) * size_t(w) + size_t(x)) * size_t(channels) + size_t(c)) * size_t(bytes);
                if (bytes == 2) {
                    // Times 257 repeats the byte in both halves, so 0xAB becomes 0xABAB, and odd
                    // columns add 1 to make the low byte matter. PNG stores the high byte first.
                    const unsigned wide = v * 257 + (x & 1);
                    pixels[at] = png_byte(wide >> 8);
                    pixels[at + 1] = png_byte(wide);
                } else {
                    pixels[at] = png_byte(v);
                }
            }
    // The rows point into the pixel buffer, which must not be resized or freed until the image is
    // written.
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[size_t(y)] = pixels.data() + size_t(y) * size_t(w) * size_t(channels * bytes);
    // Writes the passes of an interlaced picture too, so both layouts take the same rows.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// The ARGB pixels of a texture's region, read back through a render target.
std::vector<uint32_t> readBack(SDL_Renderer* r, const Texture& t) {
    // Only the region is read, so a texture cut from an atlas gives its own pixels and not the
    // page's.
    const int w = int(t.region().width), h = int(t.region().height);
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_SetRenderTarget(r, target);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    // Without this a half-transparent pixel would be mixed with the cleared target, and its colour
    // and alpha would not come back as uploaded.
    SDL_SetTextureBlendMode(t.sdl(), SDL_BLENDMODE_NONE);
    SDL_Rect src{int(t.region().x), int(t.region().y), w, h};
    SDL_RenderCopy(r, t.sdl(), &src, nullptr);
    // Reads from the current render target, so it must come before the target is reset. A row is w
    // * 4 bytes with no padding.
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
    // Puts the texture back to blending, as it goes on being used after the check.
    SDL_SetTextureBlendMode(t.sdl(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    return out;
}

// What SDL_image makes of a file, converted to ARGB.
std::vector<uint32_t> decodedBySdlImage(const fs::path& p, bool* opaque = nullptr) {
    SDL_Surface* s = IMG_Load(p.string().c_str());
    // A file that cannot be decoded gives an empty vector and leaves the opaque flag as it was.
    if (!s) return {};
    // Read from the source surface, because the converted one has an alpha mask whatever the file
    // held.
    const bool alpha = s->format->Amask != 0;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    std::vector<uint32_t> out(size_t(c->w) * size_t(c->h));
    // Copied row by row, since a surface's pitch may be larger than its width times 4.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(out.data() + size_t(y) * size_t(c->w), static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                    size_t(c->w) * 4);
    // A picture without an alpha channel counts as opaque at once; otherwise its pixels decide.
    if (opaque) *opaque = !alpha || Texture::surfaceOpaque(c);
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
    return out;
}

// A short silent 8-bit mono WAV.
void writeWav(const fs::path& p) {
    // 800 samples at 8000 a second last 0.1 s.
    const uint32_t n = 800, rate = 8000;
    std::string d;
    // Bytes are appended in the machine's own order, which matches the little-endian WAV format on
    // a little-endian machine.
    auto u32 = [&](uint32_t v) { d.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { d.append(reinterpret_cast<const char*>(&v), 2); };
    d += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for the form name, 24 for the format chunk
    // and 8 for the data header make 36, plus the samples, 836 in all.
    u32(36 + n);
    d += "WAVEfmt ";
    // Format chunk of 16 bytes: PCM, one channel, the sample rate, the byte rate (the same at one
    // byte a sample), 1 byte per frame, 8 bits.
    u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
    d += "data";
    u32(n);
    // Eight-bit WAV samples are unsigned, so silence is the middle value 128 and not 0.
    d.append(n, char(128));
    writeFile(p, d);
}

// Names and entries go in without escaping, so they must not hold quotes or markup characters.
std::string atlasXml(const std::string& image, const std::string& entries) {
    return "<TextureAtlas imagePath=\"" + image + "\">" + entries + "</TextureAtlas>";
}

// The extra text goes inside the tag, as further attributes such as a frame.
std::string sub(const std::string& name, int x, int y, int w, int h, const std::string& extra = "") {
    return "<SubTexture name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" " + extra + "/>";
}

// Keeps each progress ratio in the order it came. The callback holds a pointer to this object, so
// the recorder must stay in place until its batch has finished.
struct Recorder {
    std::vector<double> ratios;
    AssetManager::Progress fn() {
        return [this](double r) { ratios.push_back(r); };
    }
    // Compares exactly: the end of a batch is reported as 1.0 itself, and a ratio just below it
    // does not count.
    int ones() const { return int(std::count(ratios.begin(), ratios.end(), 1.0)); }
};

// Runs the assets phase alone, with no timers, network or drawing, so most of these tests need no
// application.
void frames(int n) {
    for (int i = 0; i < n; ++i)
        FrameHooks::run(FramePhase::Assets);
}

// Pictures decode on a worker: run frames until the batch reports 1 (each frame waits at
// most its small budget for a decode, so the bound is generous, not a timing).
bool untilDone(const Recorder& r, int maxFrames = 20000) {
    // Stops at the first report of 1. A batch that never finishes runs out of frames and gives
    // false, and so does one that reports 1 twice.
    for (int i = 0; i < maxFrames && r.ones() == 0; ++i)
        frames(1);
    frames(3); // and a few more: nothing further may arrive
    return r.ones() == 1;
}

// True if some captured line contains the text, so callers can leave out a reason that follows the
// path.
bool hasLine(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](auto& l) { return l.find(part) != std::string::npos; });
}

} // namespace

// Adds to the renderer fixture a folder named after the running test and the capture of trace
// lines. The folder is emptied before the test and not after it, so its files can be looked at
// when a test fails.
class Assets : public SoftwareRendererTest {
protected:
    void SetUp() override {
        SoftwareRendererTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from there, so the failure has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        const char* build = std::getenv("DRAVIK_BUILD_DIR");
        // The test's name keeps the folders of different tests apart; without the build variable
        // they go under the system's temporary folder.
        dir_ = fs::path(build ? build : fs::temp_directory_path().string()) / "test-tmp" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Trace::startCapture();
    }
    void TearDown() override {
        Trace::stopCapture();
        SoftwareRendererTest::TearDown();
    }
    // An atlas "name" of 256x128 with the given entries.
    void atlas(const std::string& name, const std::string& entries, uint32_t color = 0xFFFF0000) {
        // The description names its picture by file name alone, so the two belong in the same
        // folder.
        writePng(dir_ / (name + ".png"), 256, 128, color);
        writeFile(dir_ / (name + ".xml"), atlasXml(name + ".png", entries));
    }
    std::string path(const std::string& file) const { return (dir_ / file).string(); }

    fs::path dir_;
};

TEST_F(Assets, EmptyQueueReportsOneExactlyOnceOnALaterFrame) {
    AssetManager am;
    Recorder r;
    am.loadQueue(r.fn());
    EXPECT_TRUE(r.ratios.empty()); // never inside loadQueue
    EXPECT_TRUE(am.isLoading());
    frames(5);
    // Five frames ran, so this also shows that nothing is reported after the 1.
    EXPECT_EQ(r.ratios, std::vector<double>{1.0});
    EXPECT_FALSE(am.isLoading());
}

TEST_F(Assets, FailedFilesCountAsDoneAndAreTraced) {
    atlas("core1", sub("warm_bg", 0, 0, 40, 40));
    AssetManager am;
    am.enqueue(path("missing.png"));
    am.enqueue(path("core1.png"));
    am.enqueue(path("core1.xml"));
    am.enqueue(path("garbage.xml"));
    // Written after it was queued: the file only has to be there when the batch is loaded.
    writeFile(dir_ / "garbage.xml", "<not<xml");
    am.enqueue(path("readme.txt"));
    // The PNG signature is right and the rest is not, so the file looks like a picture until it is
    // decoded.
    writeFile(dir_ / "broken.png", "\x89PNG\r\n\x1a\nnot really a picture");
    am.enqueue(path("broken.png"));
    am.enqueue("http://127.0.0.1:1/remote.png");
    Recorder r;
    am.loadQueue(r.fn());
    EXPECT_TRUE(r.ratios.empty());
    EXPECT_TRUE(untilDone(r));
    EXPECT_EQ(r.ratios.back(), 1.0);
    // Ratios may repeat but not go back, even with most of the files failing.
    EXPECT_TRUE(std::is_sorted(r.ratios.begin(), r.ratios.end()));
    EXPECT_GE(r.ratios.front(), 0.0);
    // The one good atlas still loads among the failures.
    EXPECT_TRUE(am.hasTexture("warm_bg"));
    auto& lines = Trace::captured();
    EXPECT_TRUE(hasLine(lines, "asset failed: " + path("missing.png")));
    EXPECT_TRUE(hasLine(lines, "asset failed: " + path("readme.txt")));
    EXPECT_TRUE(hasLine(lines, "asset failed: " + path("broken.png")));
    // A failed picture must not leave a texture under its name.
    EXPECT_FALSE(am.hasTexture("broken"));
    EXPECT_TRUE(hasLine(lines, "asset failed: http://127.0.0.1:1/remote.png"));
    EXPECT_TRUE(hasLine(lines, "asset failed: " + path("garbage.xml")));
}

// A stored asset can be anything: a FIFO or a folder in a picture's, a description's or a sound's
// place fails at once, like a damaged file, and the batch still reports 1.
TEST_F(Assets, FifosAndFoldersInPlaceOfFilesFailAtOnce) {
    // Opening a FIFO normally waits for a writer, so a loader that simply opened one could hang.
    std::vector<std::unique_ptr<storage_damage::FifoWatch>> fifos;
    AssetManager am;
    // One name for each kind of file, since pictures, descriptions and sounds are read in
    // different ways.
    for (auto f : {"p.png", "d.xml", "s.mp3", "j.jpg"}) {
        fifos.push_back(std::make_unique<storage_damage::FifoWatch>(dir_ / ("fifo-" + std::string(f))));
        fs::create_directories(dir_ / ("dir-" + std::string(f)) / "inside");
        am.enqueue(path("fifo-" + std::string(f)));
        am.enqueue(path("dir-" + std::string(f)));
    }
    Recorder r;
    am.loadQueue(r.fn());
    EXPECT_TRUE(untilDone(r));
    for (const auto& w : fifos)
        EXPECT_FALSE(w->rescued()) << w->path();
    for (auto f : {"p.png", "d.xml", "s.mp3", "j.jpg"}) {
        EXPECT_TRUE(hasLine(Trace::captured(), "asset failed: " + path("fifo-" + std::string(f)))) << f;
        EXPECT_TRUE(hasLine(Trace::captured(), "asset failed: " + path("dir-" + std::string(f)))) << f;
    }
    EXPECT_FALSE(am.hasSound("fifo-s"));
}

TEST_F(Assets, SubTexturesWithAndWithoutFrames) {
    // The page is 256 wide, so "outside" would end at 250 + 20 = 270, and "zero" has no width.
    // Neither may become a texture.
    atlas("hall1", sub("plain", 10, 20, 30, 40) +
                       sub("trimmed", 50, 0, 20, 10,
                           "frameX=\"-2\" frameY=\"-3\" frameWidth=\"24\" "
                           "frameHeight=\"16\"") +
                       sub("outside", 250, 0, 20, 10) + sub("", 0, 0, 5, 5) + sub("zero", 0, 0, 0, 5));
    AssetManager am(dir_.string());
    am.enqueue("hall1.png"); // relative to the base folder
    am.enqueue("file://" + path("hall1.xml"));
    Recorder r;
    am.loadQueue(r.fn());
    ASSERT_TRUE(untilDone(r));
    auto plain = am.texture("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->region(), (Rect{10, 20, 30, 40}));
    EXPECT_FALSE(plain->hasFrame());
    EXPECT_EQ(plain->width(), 30);
    EXPECT_EQ(plain->pageWidth(), 256);
    auto trimmed = am.texture("trimmed");
    ASSERT_TRUE(trimmed);
    EXPECT_TRUE(trimmed->hasFrame());
    // The negative offset puts the 20x10 region at (2, 3) inside a 24x16 frame.
    EXPECT_EQ(trimmed->frame(), (Rect{-2, -3, 24, 16}));
    EXPECT_EQ(trimmed->region(), (Rect{50, 0, 20, 10}));
    // Width and height are those of the frame (24x16) and not of the region (20x10), so a trimmed
    // picture takes up its full space in a layout.
    EXPECT_EQ(trimmed->width(), 24);
    EXPECT_EQ(trimmed->height(), 16);
    // Both entries share one uploaded page.
    EXPECT_EQ(trimmed->root(), plain->root());
    EXPECT_EQ(am.textureNames(), (std::vector<std::string>{"plain", "trimmed"}));
    EXPECT_TRUE(hasLine(Trace::captured(), "skipped bad entry \"outside\""));
    // The page itself is not a texture of its own.
    EXPECT_FALSE(am.hasTexture("hall1"));
}

TEST_F(Assets, TexturesByPrefixInCodeUnitOrder) {
    atlas("core1", sub("sync_anima_progress_10", 0, 0, 8, 8) + sub("sync_anima_progress_2", 8, 0, 8, 8) +
                       sub("sync_anima_progress_01", 16, 0, 8, 8) +
                       sub("sync_anima_progress_B", 24, 0, 8, 8) + sub("sync_anima_progress_a", 32, 0, 8, 8) +
                       sub("sync_anima", 40, 0, 8, 8) + sub("warm_bg", 48, 0, 8, 8));
    AssetManager am;
    am.enqueue(path("core1.xml")); // description first: pairing does not depend on order
    am.enqueue(path("core1.png"));
    Recorder r;
    am.loadQueue(r.fn());
    ASSERT_TRUE(untilDone(r));
    // Names are compared character by character and not as numbers: "10" comes before "2" because
    // '1' is less than '2', and capitals come before small letters. "sync_anima" lacks the final
    // underscore and is left out.
    EXPECT_EQ(
        am.textureNames("sync_anima_progress_"),
        (std::vector<std::string>{"sync_anima_progress_01", "sync_anima_progress_10", "sync_anima_progress_2",
                                  "sync_anima_progress_B", "sync_anima_progress_a"}));
    auto tex = am.textures("sync_anima_progress_");
    ASSERT_EQ(tex.size(), 5u);
    // The textures come in the order of the names: "_01" lies at x 16 on the page and "_10" at x
    // 0.
    EXPECT_EQ(tex[0]->region().x, 16);
    EXPECT_EQ(tex[1]->region().x, 0);
    EXPECT_TRUE(am.textures("nothing_").empty());
    EXPECT_EQ(am.textures("").size(), 7u);
}

TEST_F(Assets, OverlappingBatchesEachReportOneOnce) {
    atlas("desk1", sub("game_bg", 0, 0, 16, 16));
    atlas("desk2", sub("chip", 0, 0, 16, 16));
    writeWav(dir_ / "audio" / "bgplay.wav");
    writePng(dir_ / "single.png", 10, 12, 0xFF00FF00);
    AssetManager am;
    am.enqueue(path("desk1.png"));
    am.enqueue(path("desk1.xml"));
    Recorder a, b, c;
    // Takes what has been queued so far. The files queued after this call belong to the second
    // batch.
    am.loadQueue(a.fn());
    am.enqueue(path("audio/bgplay.wav"));
    am.enqueue(path("single.png"));
    am.loadQueue(b.fn());
    frames(1);
    // A batch started from another batch's progress starts on a later frame.
    bool started = false;
    int cFramesSeen = -1;
    int frame = 1;
    // Counts on from the frame already run, and ends when all three batches have reported or the
    // bound is reached.
    for (; frame < 40000 && (a.ones() == 0 || b.ones() == 0 || c.ones() == 0); ++frame) {
        if (a.ones() == 1 && !started) {
            started = true;
            am.enqueue(path("desk2.png"));
            am.enqueue(path("desk2.xml"));
            am.loadQueue(c.fn());
            // Even with files ready on disk, loadQueue must return before the first report.
            EXPECT_TRUE(c.ratios.empty());
            cFramesSeen = frame;
        }
        frames(1);
    }
    frames(3);
    EXPECT_EQ(a.ones(), 1);
    EXPECT_EQ(b.ones(), 1);
    EXPECT_EQ(c.ones(), 1);
    // Still -1 if the third batch was never started.
    EXPECT_GT(cFramesSeen, 0);
    EXPECT_TRUE(am.hasTexture("game_bg"));
    EXPECT_TRUE(am.hasTexture("chip"));
    auto single = am.texture("single");
    ASSERT_TRUE(single);
    EXPECT_EQ(single->height(), 12);
    ASSERT_TRUE(am.sound("bgplay"));
    EXPECT_EQ(am.sound("bgplay")->name(), "bgplay");
}

TEST_F(Assets, ProgressStartingABatchDoesNotReportItInTheSameFrame) {
    AssetManager am;
    Recorder inner;
    int outerCalls = 0;
    // The callback starts a second batch while the manager is still reporting the first, so the
    // manager's list of batches changes during the report.
    am.loadQueue([&](double r) {
        ++outerCalls;
        if (r == 1.0) am.loadQueue(inner.fn());
    });
    frames(1);
    EXPECT_EQ(outerCalls, 1);
    // The inner batch is empty and could finish at once, yet its report waits for the second
    // frame.
    EXPECT_TRUE(inner.ratios.empty());
    frames(1);
    EXPECT_EQ(inner.ratios, std::vector<double>{1.0});
}

TEST_F(Assets, ANameAlreadyLoadedKeepsTheFirst) {
    atlas("a1", sub("dup", 0, 0, 10, 10) + sub("onlyA", 10, 0, 10, 10));
    atlas("a2", sub("dup", 20, 20, 30, 30) + sub("onlyB", 10, 0, 10, 10));
    writeWav(dir_ / "x" / "beep.wav");
    writeWav(dir_ / "y" / "beep.wav");
    AssetManager am;
    // Order matters here: the atlas queued first is the one whose "dup" is kept.
    for (auto f : {"a1.png", "a1.xml", "a2.png", "a2.xml", "x/beep.wav", "y/beep.wav"})
        am.enqueue(path(f));
    Recorder r;
    am.loadQueue(r.fn());
    ASSERT_TRUE(untilDone(r));
    // The region is the first atlas's, not (20, 20, 30, 30) from the second.
    EXPECT_EQ(am.texture("dup")->region(), (Rect{0, 0, 10, 10}));
    // A clash drops only the entry concerned; the rest of the second atlas still loads.
    EXPECT_TRUE(am.hasTexture("onlyA") && am.hasTexture("onlyB"));
    EXPECT_TRUE(hasLine(Trace::captured(), "duplicate texture: dup"));
    auto first = am.sound("beep");
    ASSERT_TRUE(first);
    // Loading an atlas again skips it and still reports 1.
    am.enqueue(path("a1.png"));
    am.enqueue(path("a1.xml"));
    Recorder again;
    am.loadQueue(again.fn());
    EXPECT_TRUE(untilDone(again));
    EXPECT_EQ(am.texture("dup")->region(), (Rect{0, 0, 10, 10}));
    // Adding by hand follows the same rule: a name already taken gives false and the old texture
    // stays.
    EXPECT_FALSE(am.addTexture("dup", am.texture("onlyA")));
    EXPECT_EQ(am.texture("dup")->region(), (Rect{0, 0, 10, 10}));
}

// A released atlas is forgotten with its textures; its page lives while something holds one of
// them, and is freed when that lets go; loading it again loads it anew.
TEST_F(Assets, AReleasedAtlasGoesWhenLetGoAndLoadsAgain) {
    atlas("a1", sub("one", 0, 0, 10, 10) + sub("two", 10, 0, 10, 10));
    atlas("a2", sub("three", 0, 0, 10, 10), 0xFF00FF00);
    // Looks a page up by name among those Texture still holds, which tells whether it was really
    // freed and not merely forgotten by the manager.
    auto held = [](const char* page) {
        auto pages = Texture::heldPages();
        return std::any_of(pages.begin(), pages.end(), [&](const Texture* t) { return t->name == page; });
    };
    AssetManager am;
    auto load = [&](std::initializer_list<const char*> files) {
        for (auto f : files)
            am.enqueue(path(f));
        Recorder r;
        am.loadQueue(r.fn());
        return untilDone(r);
    };
    ASSERT_TRUE(load({"a1.png", "a1.xml", "a2.png", "a2.xml"}));
    // This one reference to a sub-texture is what keeps the whole page alive after the release.
    auto kept = am.texture("one");
    EXPECT_TRUE(am.release("a1"));
    EXPECT_FALSE(am.hasTexture("one") || am.hasTexture("two"));
    EXPECT_TRUE(am.hasTexture("three"));
    // A second release, like one of an unknown name, finds nothing and gives false.
    EXPECT_FALSE(am.release("a1"));
    EXPECT_FALSE(am.release("never"));
    EXPECT_TRUE(held("a1") && held("a2"));
    EXPECT_TRUE(kept->sdl()) << "a texture still held keeps its pixels";
    // The last holder lets go, so the page must be freed now.
    kept.reset();
    EXPECT_FALSE(held("a1"));
    ASSERT_TRUE(load({"a1.png", "a1.xml"}));
    EXPECT_TRUE(am.hasTexture("one") && am.hasTexture("two") && held("a1"));
    // After a release the files count as new, so they are not passed over as already loaded.
    EXPECT_FALSE(hasLine(Trace::captured(), "asset skipped: " + path("a1.png")));
}

TEST_F(Assets, MissingLookupsAreTracedRecognisably) {
    AssetManager am;
    // Asking whether a texture exists leaves no trace, while fetching a missing one does.
    EXPECT_FALSE(am.hasTexture("login_bg"));
    EXPECT_FALSE(hasLine(Trace::captured(), "login_bg"));
    EXPECT_EQ(am.texture("login_bg"), nullptr);
    EXPECT_EQ(am.sound("bgplay"), nullptr);
    EXPECT_TRUE(hasLine(Trace::captured(), "missing texture: login_bg"));
    EXPECT_TRUE(hasLine(Trace::captured(), "missing sound: bgplay"));
    EXPECT_TRUE(am.textures("sync_anima_progress_").empty());
    // A prefix that matches nothing is traced with a star after it.
    EXPECT_TRUE(hasLine(Trace::captured(), "missing texture: sync_anima_progress_*"));
}

TEST_F(Assets, DisposingOrDestroyingFromTheCallbackIsSafe) {
    atlas("p", sub("t", 0, 0, 4, 4));
    {
        // Held by a pointer so that the callback can destroy the manager while it is being called.
        auto am = std::make_unique<AssetManager>();
        am->enqueue(path("p.png"));
        am->enqueue(path("p.xml"));
        int calls = 0, afterReset = 0;
        am->loadQueue([&](double) {
            ++calls;
            am.reset();
        });
        am->enqueue(path("p.png")); // a second batch still decoding when the manager goes
        // Counts only calls made once the manager is gone. The second batch must not report then.
        am->loadQueue([&](double) { afterReset += am == nullptr; });
        for (int i = 0; i < 20000 && calls == 0; ++i)
            frames(1);
        frames(5);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(afterReset, 0);
    }
    {
        AssetManager am;
        am.enqueue(path("p.png"));
        am.enqueue(path("p.xml"));
        int calls = 0;
        am.loadQueue([&](double) {
            ++calls;
            // Here the manager object lives on but is emptied in the middle of its report. The
            // single call shows that nothing more is reported, and "t" must be gone.
            am.dispose();
        });
        for (int i = 0; i < 20000 && calls == 0; ++i)
            frames(1);
        frames(5);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(am.hasTexture("t"));
    }
}

TEST_F(Assets, LonePictureIsATextureAndLoneDescriptionFails) {
    writePng(dir_ / "avatar.png", 20, 20, 0xFF0000FF);
    writePng(dir_ / "my pic.png", 20, 20, 0xFF0000FF);
    // Its page is neither on disk nor queued, so the description has no picture to cut from.
    writeFile(dir_ / "orphan.xml", atlasXml("nowhere.png", sub("o", 0, 0, 1, 1)));
    AssetManager am;
    am.enqueue(path("avatar.png"));
    am.enqueue(path("orphan.xml"));
    // The %20 has to be decoded to find the file, and the texture is named with the space.
    am.enqueue("file://" + (dir_ / "my%20pic.png").string());
    // File URLs are read as the URL loader reads them: localhost is this machine (it was taken for a
    // folder of that name), and a path that decodes to a NUL is refused with the reason.
    writePng(dir_ / "local.png", 4, 4, 0xFF00FF00);
    // This file exists so that a path cut off at the NUL would find a picture. The test then tells
    // a refusal from a file that is merely missing.
    writePng(dir_ / "head.png", 4, 4, 0xFF00FF00);
    am.enqueue("file://localhost" + (dir_ / "local.png").string());
    const std::string nul = "file://" + (dir_ / "head.png%00.jpg").string();
    am.enqueue(nul);
    Recorder r;
    am.loadQueue(r.fn());
    EXPECT_TRUE(untilDone(r));
    EXPECT_TRUE(am.hasTexture("avatar"));
    EXPECT_TRUE(am.hasTexture("my pic"));
    EXPECT_TRUE(am.hasTexture("local"));
    EXPECT_FALSE(am.hasTexture("head"));
    EXPECT_FALSE(am.hasTexture("o"));
    EXPECT_TRUE(hasLine(Trace::captured(), "asset failed: " + path("orphan.xml")));
    // The line must go on past the address with the reason, unlike that of a plain missing file.
    EXPECT_TRUE(hasLine(Trace::captured(), "asset failed: " + nul + " (the file URL's path decodes to a"));
}

// A sound is named by its file name without folder and extension.
TEST_F(Assets, AssetNamesDropFolderAndExtension) {
    EXPECT_EQ(AssetManager::assetName("/a/b/bgplay.mp3"), "bgplay");
    // A name with neither folder nor extension comes back unchanged.
    EXPECT_EQ(AssetManager::assetName("card"), "card");
}

// The atlases the build makes load whole: every entry fits its page and no name repeats.
TEST_F(Assets, BuiltAtlasesLoadWithoutComplaint) {
    fs::path textures = fs::path(std::getenv("DRAVIK_BUILD_DIR") ? std::getenv("DRAVIK_BUILD_DIR") : ".") /
                        "install/assets/Dravik_main/assets/textures";
    // Without an installed tree there is nothing to check, so the test is skipped and not failed.
    if (!fs::exists(textures / "core/core1.png")) GTEST_SKIP() << "no install tree at " << textures;
    AssetManager am((textures.parent_path().parent_path()).string());
    size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(textures))
        if (e.is_regular_file()) {
            // Paths are made relative to the manager's base folder, two levels above the textures,
            // so they begin with "assets/textures".
            am.enqueue(fs::relative(e.path(), textures.parent_path().parent_path()).string());
            ++files;
        }
    Recorder r;
    am.loadQueue(r.fn());
    ASSERT_TRUE(untilDone(r, 100000));
    // Keeps the test from passing on a folder that is nearly empty.
    EXPECT_GT(files, 10u);
    // Any one of the three complaints fails the test and prints the line that made it.
    for (auto& l : Trace::captured()) {
        EXPECT_EQ(l.find("asset failed"), std::string::npos) << l;
        EXPECT_EQ(l.find("skipped bad entry"), std::string::npos) << l;
        EXPECT_EQ(l.find("duplicate texture"), std::string::npos) << l;
    }
    for (auto name :
         {"defaultBlackBg", "warm_bg", "login_bg", "teenpatti_hall_bg", "game_bg", "activity_btn_down"})
        EXPECT_TRUE(am.hasTexture(name)) << name;
    EXPECT_FALSE(am.textures("sync_anima_progress_").empty());
}

// Headless, a load never needs more frames than it has files, however slow the decoding.
TEST_F(Assets, HeadlessLoadsFinishWithinOneFramePerFile) {
    atlas("big", sub("b", 0, 0, 8, 8));
    // A large picture, to make decoding slow compared with a frame.
    writePng(dir_ / "other.png", 1024, 1024, 0xFF336699);
    AssetManager am;
    for (auto f : {"big.png", "big.xml", "other.png"})
        am.enqueue(path(f));
    Recorder r;
    am.loadQueue(r.fn());
    // Three files, so exactly three frames and no waiting loop: each frame must wait for its
    // decode here.
    frames(3);
    EXPECT_EQ(r.ones(), 1);
    EXPECT_TRUE(am.hasTexture("b") && am.hasTexture("other"));
}

// Every kind of PNG arrives with the pixels and the opacity SDL_image gives it: 8-bit RGB and
// RGBA are read in bands, the rest decoded whole. Pages taller than a band cross several.
TEST_F(Assets, EveryKindOfPictureArrivesAsSdlImageDecodesIt) {
    const PngKind kinds[] = {
        {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgba_laced", PNG_COLOR_TYPE_RGBA, 8, true, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"gray16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
        {"rgb_key", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"gray", PNG_COLOR_TYPE_GRAY, 8, false, false},
    };
    AssetManager am;
    for (const auto& k : kinds) {
        // A width of 301 gives RGB rows of 903 bytes, which is no multiple of 4, so a wrong row
        // length would shift the pixels.
        writePngKind(dir_ / (std::string(k.name) + ".png"), k, 301, 300);
        am.enqueue(path(std::string(k.name) + ".png"));
    }
    Recorder r;
    am.loadQueue(r.fn());
    ASSERT_TRUE(untilDone(r));
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        bool opaque = false;
        const auto want = decodedBySdlImage(dir_ / (std::string(k.name) + ".png"), &opaque);
        ASSERT_EQ(want.size(), 301u * 300u);
        auto t = am.texture(k.name);
        ASSERT_TRUE(t && t->sdl());
        // Every pixel must match exactly, alpha included.
        EXPECT_EQ(readBack(renderer_, *t), want);
        EXPECT_EQ(t->opaque(), opaque);
    }
    // Fixed answers for one opaque and one transparent picture, as the comparison above would also
    // hold if both sides were wrong in the same way.
    EXPECT_TRUE(am.texture("rgb")->opaque());
    EXPECT_FALSE(am.texture("rgba")->opaque());
}

// A picture whose data ends early fails as a whole: no texture, one trace, the batch goes on.
TEST_F(Assets, APictureCutShortFails) {
    writePngKind(dir_ / "whole.png", {"whole", PNG_COLOR_TYPE_RGBA, 8, false, false}, 300, 400);
    std::ifstream in(dir_ / "whole.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first three fifths keep the header and the size but lose the later rows, so the failure
    // comes in the middle of decoding.
    writeFile(dir_ / "cut.png", bytes.substr(0, bytes.size() * 3 / 5));
    AssetManager am;
    am.enqueue(path("cut.png"));
    // Queued after the damaged file, to show that the batch gets past it.
    am.enqueue(path("whole.png"));
    Recorder r;
    am.loadQueue(r.fn());
    ASSERT_TRUE(untilDone(r));
    EXPECT_FALSE(am.hasTexture("cut"));
    EXPECT_TRUE(am.hasTexture("whole"));
    EXPECT_TRUE(hasLine(Trace::captured(), "asset failed: " + path("cut.png")));
}

// On a real clock frames never wait for decodes; pages still arrive whole, each batch
// reporting 1 once.
TEST_F(Assets, OnARealClockPagesArriveWhole) {
    AppConfig cfg;
    cfg.headless = true;
    // This application brings its own renderer, so pages go there and not to the fixture's.
    Application app(cfg);
    ASSERT_TRUE(app.ok());
    const PngKind rgba{"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false};
    // Declared after the application, so the manager and its textures are destroyed before the
    // renderer.
    AssetManager am;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "page" + std::to_string(i);
        // Each page has its own width (700 to 704), so pages mixed up between decoding threads
        // would differ in size.
        writePngKind(dir_ / (name + ".png"), rgba, 700 + i, 650);
        am.enqueue(path(name + ".png"));
    }
    Recorder r;
    am.loadQueue(r.fn());
    // A load that gets stuck fails the test after a minute and does not hang it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (r.ones() == 0 && std::chrono::steady_clock::now() < until) {
        FrameHooks::run(FramePhase::Assets);
        // Frames do not wait for decodes here, so the pause gives the decoding threads time to
        // work.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    frames(3);
    ASSERT_EQ(r.ones(), 1);
    for (int i = 0; i < 5; ++i) {
        const std::string name = "page" + std::to_string(i);
        auto t = am.texture(name);
        ASSERT_TRUE(t && t->sdl()) << name;
        // The texture is read through the renderer it was uploaded to; the fixture's could not
        // draw it.
        EXPECT_EQ(readBack(app.renderer().sdl(), *t), decodedBySdlImage(dir_ / (name + ".png"))) << name;
    }
}

// On a real clock sounds are read and decoded on the decoding threads (a decode on the frame
// thread stalled the lobby's first frame): the batch still reports 1 once, with each good sound
// loaded once and playable, and a file that is no sound failing as on the frame thread.
TEST_F(Assets, OnARealClockSoundsDecodeAwayFromTheFrame) {
    AppConfig cfg;
    cfg.headless = true;
    Application app(cfg);
    ASSERT_TRUE(app.ok());
    writeWav(dir_ / "audio" / "bgplay.wav");
    writeWav(dir_ / "audio" / "beep.wav");
    writeFile(dir_ / "audio" / "noise.mp3", "not a sound at all");
    // The mixer's list of calls is shared, so it is emptied first and the count below covers this
    // test alone.
    SoundMixer::clearCalls();
    AssetManager am;
    // Two good sounds with a damaged and a missing one between and after them, so a failure must
    // not stop those that follow.
    for (auto f : {"audio/bgplay.wav", "audio/noise.mp3", "audio/beep.wav", "audio/missing.wav"})
        am.enqueue(path(f));
    Recorder r;
    am.loadQueue(r.fn());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (r.ones() == 0 && std::chrono::steady_clock::now() < until) {
        FrameHooks::run(FramePhase::Assets);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(r.ones(), 1);
    ASSERT_TRUE(am.hasSound("bgplay"));
    ASSERT_TRUE(am.hasSound("beep"));
    EXPECT_FALSE(am.hasSound("noise"));
    EXPECT_FALSE(am.hasSound("missing"));
    EXPECT_TRUE(hasLine(Trace::captured(), "asset failed: " + path("audio/noise.mp3")));
    EXPECT_TRUE(hasLine(Trace::captured(), "asset failed: " + path("audio/missing.wav")));
    int loads = 0;
    for (const auto& c : SoundMixer::calls())
        loads += c.op == SoundCall::Op::Load;
    // One load for each good sound; the two bad files must not reach the mixer as loads.
    EXPECT_EQ(loads, 2);
    // The length is checked only when the mixer has a real device behind it.
    if (SoundMixer::backend() == SoundMixer::Backend::Device) {
        EXPECT_GT(am.sound("bgplay")->lengthMs(), 0);
    }
    auto play = am.sound("beep")->play();
    EXPECT_TRUE(play->isPlaying());
    // Stopped by hand so that the sound does not play on past the test.
    play->stop();
}
