#include "PumpNetwork.h"
#include "TestHttpServer.h"
#include "platform/app/FrameHooks.h"
#include "platform/io/Files.h"
#include "platform/net/PictureLoader.h"
#include "platform/net/UrlLoader.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

using namespace platform;
using namespace testnet;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test programs that run side by side from using each other's
// files. Within one process the same name gives the same path.
fs::path tempFile(const std::string& name) {
    return fs::temp_directory_path() / ("dravik-loaders-" + std::to_string(::getpid()) + "-" + name);
}

// A w x h picture filled with one colour, encoded as PNG or JPEG.
std::string encodedPicture(int w, int h, bool jpeg) {
    // The picture takes a detour through a temporary file, which is written by SDL_image, read
    // back and deleted.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The colour is fixed so that a test can predict a pixel: 200, 40, 10 with alpha 255 is
    // FFC8280A in ARGB.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 10, 255));
    auto path = tempFile(jpeg ? "pic.jpg" : "pic.png");
    int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 95) : IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    EXPECT_EQ(rc, 0) << IMG_GetError();
    auto bytes = Files::readAll(path);
    fs::remove(path);
    // An unreadable file gives an empty string here, so a problem in this helper shows up as a
    // failed check in the calling test.
    return bytes.value_or("");
}

// Records the result of one UrlLoader request. The callbacks capture this, so the object must
// outlive the loader; the tests declare outcomes before loaders for that reason.
struct UrlOutcome {
    std::optional<std::string> bytes;
    std::optional<LoadError> error;
    int calls = 0;
    // Goes by the number of calls and not by the content, so an empty result counts as finished
    // too.
    bool done() const { return calls > 0; }
    UrlLoaderCallbacks callbacks() {
        return {[this](std::string b) {
                    bytes = std::move(b);
                    ++calls;
                },
                [this](const LoadError& e) {
                    error = e;
                    ++calls;
                }};
    }
};

// The same recorder for pictures. The surface is moved in, so it stays usable after the loader has
// finished.
struct PicOutcome {
    SurfacePtr picture;
    std::optional<LoadError> error;
    int calls = 0;
    // Because calls is what counts, a callback that passed a null picture would still end the
    // wait, and the check on picture would then fail at once.
    bool done() const { return calls > 0; }
    PictureCallbacks callbacks() {
        return {[this](SurfacePtr p) {
                    picture = std::move(p);
                    ++calls;
                },
                [this](const LoadError& e) {
                    error = e;
                    ++calls;
                }};
    }
};

} // namespace

TEST(UrlLoader, LoadsHttpAndLocalFilesAndReportsFailures) {
    TestHttpServer server([](const TestRequest& r, TestConn& c) {
        if (r.target == "/Dravik/bgplay.mp3")
            c.send(httpReply(200, std::string("ID3\0\x01\x02", 6), "audio/mpeg"));
        else
            c.send(httpReply(404, "not here"));
    });
    auto local = tempFile("sound.mp3");
    ASSERT_TRUE(Files::write(local, "local bytes"));

    UrlOutcome http, missing, plain, fileUrl, absent, ftp, big;
    // Declared after the outcomes, so the loaders are destroyed first and cannot call into an
    // outcome that is gone.
    UrlLoader l1, l2, l3, l4, l5, l6, l7;
    l1.load(server.url("/Dravik/bgplay.mp3"), http.callbacks());
    l2.load(server.url("/Dravik/none.mp3"), missing.callbacks());
    l3.load(local.string(), plain.callbacks());
    l4.load("file://" + local.string(), fileUrl.callbacks());
    // This path was not created, so the load has to end as an Io error.
    l5.load(local.string() + ".absent", absent.callbacks());
    l6.load("ftp://127.0.0.1/x", ftp.callbacks());
    UrlLoaderOptions small;
    // The local file holds 11 bytes, so a cap of 4 must stop it; the cap applies to local files as
    // well as to downloads.
    small.maxBytes = 4;
    l7.load(local.string(), big.callbacks(), small);
    // Even results that could be known at once, such as the refused ftp scheme, have to wait for a
    // later frame. Callers can therefore finish their own set-up after load().
    EXPECT_EQ(http.calls + missing.calls + plain.calls + fileUrl.calls + absent.calls + ftp.calls + big.calls,
              0)
        << "nothing inside load()";
    EXPECT_TRUE(l3.loading());

    ASSERT_TRUE(pumpUntil([&] {
        return http.done() && missing.done() && plain.done() && fileUrl.done() && absent.done() &&
               ftp.done() && big.done();
    }));
    // The length 6 is given explicitly because a NUL follows ID3. Without it the string would end
    // after three bytes and the check would miss the rest.
    EXPECT_EQ(http.bytes, std::string("ID3\0\x01\x02", 6));
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->kind, LoadErrorKind::Io) << "an HTTP error page is not the file";
    EXPECT_EQ(plain.bytes, "local bytes");
    EXPECT_EQ(fileUrl.bytes, "local bytes");
    ASSERT_TRUE(absent.error);
    EXPECT_EQ(absent.error->kind, LoadErrorKind::Io);
    ASSERT_TRUE(ftp.error);
    // A scheme that is not supported is reported as Security, which lets a caller tell it from a
    // file that could not be read.
    EXPECT_EQ(ftp.error->kind, LoadErrorKind::Security);
    ASSERT_TRUE(big.error);
    EXPECT_EQ(big.error->kind, LoadErrorKind::TooLarge);
    // Each loader ends with exactly one callback, whether it succeeded or failed.
    for (auto* o : {&http, &missing, &plain, &fileUrl, &absent, &ftp, &big})
        EXPECT_EQ(o->calls, 1);
    fs::remove(local);
}

TEST(UrlLoader, CancelOrDestroyMeansNoCallback) {
    auto local = tempFile("cancel.bin");
    ASSERT_TRUE(Files::write(local, "x"));
    UrlOutcome a, b;
    UrlLoader la;
    la.load(local.string(), a.callbacks());
    la.cancel();
    {
        // The loader is destroyed at the end of this block with its load still pending, which must
        // silence it just as cancel() does.
        UrlLoader lb;
        lb.load(local.string(), b.callbacks());
    }
    // Ten rounds of the network phase give a callback that was wrongly kept the chance to run.
    for (int i = 0; i < 10; ++i)
        FrameHooks::run(FramePhase::Network);
    EXPECT_EQ(a.calls + b.calls, 0);
    fs::remove(local);
}

TEST(UrlLoader, SchemeDetection) {
    // The scheme is returned in lower case, so callers can compare it directly.
    EXPECT_EQ(UrlLoader::schemeOf("HTTPS://x"), "https");
    EXPECT_EQ(UrlLoader::schemeOf("file:///a"), "file");
    EXPECT_EQ(UrlLoader::schemeOf("/abs/path"), "");
    // A colon after a slash belongs to the path and does not end a scheme.
    EXPECT_EQ(UrlLoader::schemeOf("assets/a:b"), "");
    // A single letter before the colon is taken as a drive, not as a scheme.
    EXPECT_EQ(UrlLoader::schemeOf("C:/x"), "");
    // schemeOf only names the scheme; it does not decide whether that scheme may be loaded.
    EXPECT_EQ(UrlLoader::schemeOf("javascript:alert(1)"), "javascript");
}

TEST(PictureLoader, DecodesHttpPicturesToArgb) {
    // Width and height differ, so swapping them would be noticed.
    const std::string png = encodedPicture(6, 4, false);
    const std::string jpg = encodedPicture(16, 8, true);
    // The handler reads png and jpg by reference from other threads, so both are declared before
    // the server and stay unchanged while it runs.
    TestHttpServer server([&](const TestRequest& r, TestConn& c) {
        if (r.target == "/head.png")
            c.send(httpReply(200, png, "image/png"));
        else if (r.target == "/head.jpg")
            c.send(httpReply(200, jpg, "image/jpeg"));
        else
            c.send(httpReply(200, "<html>not a picture</html>", "text/html"));
    });
    PicOutcome p, j, html;
    PictureLoader lp, lj, lh;
    lp.load(server.url("/head.png"), p.callbacks());
    lj.load(server.url("/head.jpg"), j.callbacks());
    lh.load(server.url("/page"), html.callbacks());
    ASSERT_TRUE(pumpUntil([&] { return p.done() && j.done() && html.done(); }));
    ASSERT_TRUE(p.picture);
    EXPECT_EQ(p.picture->w, 6);
    EXPECT_EQ(p.picture->h, 4);
    // Whatever layout the decoder produced, the caller receives ARGB8888 and can read pixels
    // without checking the format.
    EXPECT_EQ(p.picture->format->format, SDL_PIXELFORMAT_ARGB8888);
    // The format is defined on whole 32-bit values, so reading a uint32 gives alpha in the top
    // byte on either byte order.
    std::uint32_t px = static_cast<const std::uint32_t*>(p.picture->pixels)[0];
    // FF is the alpha, C8 is 200, 28 is 40 and 0A is 10, the colour encodedPicture filled in. The
    // JPEG is not checked this way because its compression is lossy.
    EXPECT_EQ(px, 0xFFC8280Au);
    ASSERT_TRUE(j.picture);
    EXPECT_EQ(j.picture->w, 16);
    EXPECT_EQ(j.picture->format->format, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(html.error);
    // A reply with status 200 is not enough: a body that is no picture ends as a Decode error.
    EXPECT_EQ(html.error->kind, LoadErrorKind::Decode);
}

TEST(PictureLoader, OnlyHttpSchemesAndSizeCaps) {
    const std::string png = encodedPicture(64, 64, false);
    auto local = tempFile("local.png");
    ASSERT_TRUE(Files::write(local, png));
    TestHttpServer server([&](const TestRequest&, TestConn& c) { c.send(httpReply(200, png, "image/png")); });

    PicOutcome file, path, data, bytesCap, pixelCap;
    PictureLoader l1, l2, l3, l4, l5;
    // The file holds a valid PNG, so the two local loads can only fail because of where they
    // point. UrlLoader accepts both forms; PictureLoader does not.
    l1.load("file://" + local.string(), file.callbacks());
    l2.load(local.string(), path.callbacks());
    l3.load("data:image/png;base64,AAAA", data.callbacks());
    PictureOptions tinyBytes;
    // Ten bytes do not even cover the PNG signature and the start of the first chunk, so the
    // download itself has to be stopped.
    tinyBytes.maxBytes = 10;
    l4.load(server.url("/a.png"), bytesCap.callbacks(), tinyBytes);
    PictureOptions tinyPixels;
    // The picture is 64 pixels wide and passes the byte limit, so this one fails on its
    // dimensions. Both limits report TooLarge.
    tinyPixels.maxWidth = 32;
    l5.load(server.url("/b.png"), pixelCap.callbacks(), tinyPixels);
    EXPECT_EQ(file.calls + path.calls + data.calls, 0) << "reported on a later frame";
    ASSERT_TRUE(pumpUntil(
        [&] { return file.done() && path.done() && data.done() && bytesCap.done() && pixelCap.done(); }));
    for (auto* o : {&file, &path, &data}) {
        ASSERT_TRUE(o->error);
        EXPECT_EQ(o->error->kind, LoadErrorKind::Security);
    }
    ASSERT_TRUE(bytesCap.error);
    EXPECT_EQ(bytesCap.error->kind, LoadErrorKind::TooLarge);
    ASSERT_TRUE(pixelCap.error);
    EXPECT_EQ(pixelCap.error->kind, LoadErrorKind::TooLarge);
    fs::remove(local);
}

TEST(PictureLoader, HugeDeclaredSizeIsRefusedBeforeDecoding) {
    std::string png = encodedPicture(2, 2, false);
    // Claim 100000 x 100000 in the header.
    for (int k = 0; k < 2; ++k) {
        // In a PNG the width starts at byte 16 and the height at byte 20, after the 8-byte
        // signature and the length and type of the first chunk. Both are big-endian, so 100000 is
        // written as 00 01 86 A0.
        std::uint32_t v = 100000;
        for (int b = 0; b < 4; ++b)
            png[16 + k * 4 + b] = static_cast<char>((v >> (24 - 8 * b)) & 0xFF);
    }
    // Starts as Io, a kind this test does not expect, so the check below passes only if decode()
    // has filled it in.
    LoadError e{LoadErrorKind::Io, ""};
    EXPECT_FALSE(PictureLoader::decode(png, {}, &e));
    EXPECT_EQ(e.kind, LoadErrorKind::TooLarge);
    // Truncated and garbage inputs just fail.
    for (std::string bad :
         {std::string(), std::string("\x89PNG\r\n\x1a\n", 8), encodedPicture(4, 4, false).substr(0, 40),
          std::string("\xFF\xD8\xFF\xE0\x00\x10", 6), std::string("GIF89a")}) {
        // Covers empty input, a bare PNG signature, a PNG cut at 40 bytes, the first bytes of a
        // JPEG and a GIF signature. Only the failure is required here, not its kind.
        EXPECT_FALSE(PictureLoader::decode(bad, {}, &e));
    }
}

// The fuzzer's seed whose bKGD chunk declares 32 KiB in a 163-byte picture made SDL_image loop for
// ever; libpng's memory reader refuses it at once, and a picture cut inside its image data too. A
// picture missing only its IEND has every pixel and decodes, and so does one with bytes after it.
TEST(PictureLoader, PngsAreReadByLibpngWhichRefusesChunksPastTheEnd) {
    const auto seed =
        Files::readAll(fs::path(std::getenv("DRAVIK_SOURCE_DIR")) / "fuzz/seeds/picture/chunk-past-end.png");
    ASSERT_TRUE(seed && seed->size() == 163);
    // Bounded on the wall clock, so that a loop fails here rather than at the test's time-out.
    auto done = std::make_shared<std::promise<std::optional<LoadError>>>();
    auto result = done->get_future();
    std::thread([done, bytes = *seed] {
        LoadError e{LoadErrorKind::Io, ""};
        SurfacePtr s = PictureLoader::decode(bytes, {}, &e);
        done->set_value(s ? std::nullopt : std::optional<LoadError>(e));
    }).detach();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the decode loops";
    auto refused = result.get();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, LoadErrorKind::Decode);
    EXPECT_NE(refused->message.find("beyond end of data"), std::string::npos) << refused->message;

    const std::string whole = encodedPicture(4, 4, false);
    LoadError e{LoadErrorKind::Io, ""};
    EXPECT_FALSE(PictureLoader::decode(whole.substr(0, whole.size() - 20), {}, &e));
    EXPECT_EQ(e.kind, LoadErrorKind::Decode);
    for (const std::string& fine : {whole.substr(0, whole.size() - 12), whole + "trailing bytes"})
        EXPECT_TRUE(PictureLoader::decode(fine, {}, &e)) << e.message;
}

// Every kind of PNG an avatar may come as gives the same ARGB pixels, with straight alpha.
TEST(PictureLoader, EveryPngKindDecodesToStraightArgb) {
    const png_color palette[2] = {{200, 40, 10}, {0, 0, 255}};
    struct Case {
        const char* what;
        png_uint_32 format;
        std::vector<png_byte> pixel; // the picture's one value, in its own format
        std::uint32_t argb;
    } cases[] = {
        {"gray", PNG_FORMAT_GRAY, {0x80}, 0xFF808080u},
        {"gray and alpha", PNG_FORMAT_GA, {0x80, 0x40}, 0x40808080u},
        {"rgb", PNG_FORMAT_RGB, {200, 40, 10}, 0xFFC8280Au},
        {"rgba", PNG_FORMAT_RGBA, {200, 40, 10, 0x80}, 0x80C8280Au},
        {"palette", PNG_FORMAT_RGB_COLORMAP, {1}, 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 3;
        image.height = 2;
        image.format = c.format;
        image.colormap_entries = 2;
        std::vector<png_byte> pixels;
        for (int i = 0; i < 6; ++i)
            pixels.insert(pixels.end(), c.pixel.begin(), c.pixel.end());
        png_alloc_size_t size = 0;
        ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, palette))
            << c.what;
        std::string png(size, '\0');
        ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, palette))
            << c.what;
        LoadError e{LoadErrorKind::Io, ""};
        SurfacePtr s = PictureLoader::decode(png, {}, &e);
        ASSERT_TRUE(s) << c.what << ": " << e.message;
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(s->w, 3);
        ASSERT_EQ(s->h, 2);
        auto row = [&](int y) {
            return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                          y * s->pitch);
        };
        EXPECT_EQ(row(0)[0], c.argb) << c.what;
        EXPECT_EQ(row(1)[2], c.argb) << c.what;
    }
}

// Pictures from the network are PNG or JPEG only: other decoders of the system library have
// trusted what a picture declares (a 40-byte GIF asked for 4 GiB; another corrupted the heap).
TEST(PictureLoader, OnlyPngAndJpegAreDecoded) {
    // Takes the literal as an array reference, so sizeof counts its zero bytes too, and the 1
    // removes the terminating NUL. A pointer would give the size of the pointer instead.
    auto bytes = [](const auto& literal) { return std::string(literal, sizeof literal - 1); };
    const std::string gif = bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                                  "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b");
    std::string bmp = bytes("BM");
    bmp.resize(64, '\0');
    // Bytes 18 and 22 are the low bytes of width and height in a BMP header, so the picture claims
    // to be 1 x 1 and cannot be refused for its size.
    bmp[18] = 1;
    bmp[22] = 1;
    std::string webp = bytes("RIFF\x20\x00\x00\x00WEBPVP8X\x0a\x00\x00\x00");
    webp.resize(40, '\0');
    for (const std::string& other : {gif, bmp, webp}) {
        LoadError e{LoadErrorKind::Io, ""};
        EXPECT_FALSE(PictureLoader::decode(other, {}, &e));
        EXPECT_EQ(e.kind, LoadErrorKind::Decode);
    }
    LoadError e{LoadErrorKind::Io, ""};
    // The counterpart to the loop above: with the same default options both permitted formats
    // decode.
    EXPECT_TRUE(PictureLoader::decode(encodedPicture(3, 2, false), {}, &e)) << e.message;
    EXPECT_TRUE(PictureLoader::decode(encodedPicture(3, 2, true), {}, &e)) << e.message;
}
