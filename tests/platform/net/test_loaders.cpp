/*
 * Checks UrlLoader, which delivers the bytes of a web address or local file, and PictureLoader,
 * which delivers decoded pictures from the web. The load tests start several loaders at once,
 * confirm that nothing is reported inside load(), and then run the network phase until each
 * outcome object has been called. Input comes from an in-process HTTP server and from temporary
 * files that the tests write and remove. The later picture tests call PictureLoader::decode
 * directly, which returns its result at once and needs no pumping.
 */
#include "PumpNetwork.h"
#include "TestHttpServer.h"
#include "platform/app/FrameHooks.h"
#include "platform/io/Files.h"
#include "platform/net/PictureLoader.h"
#include "platform/net/UrlLoader.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>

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

// A PNG whose chunk runs past the end of the bytes (found by fuzz_picture: a 163-byte picture whose
// bKGD chunk declares 32 KiB) made the system decoder loop for ever; it fails at once now, and so
// does one cut short before IEND. A whole picture followed by more bytes still decodes.
TEST(PictureLoader, APngWhoseChunksDoNotFitIsRefusedBeforeDecoding) {
    const std::string hang = [] {
        const unsigned char b[] = {
            0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
            0x52, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x32, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1e,
            0x3f, 0x88, 0xb1, 0x00, 0x00, 0x7e, 0x06, 0x62, 0x4b, 0x47, 0x44, 0x00, 0xff, 0xb0, 0xe3,
            0xfd, 0xbb, 0xc1, 0x20, 0x26, 0x48, 0xbe, 0x21, 0xab, 0x82, 0x6d, 0xcd, 0xcc, 0x9e, 0x07,
            0x7c, 0x7f, 0xcf, 0x01, 0x0d, 0x00, 0x21, 0x10, 0xc0, 0xb0, 0xe3, 0xfd, 0xbb, 0xc1, 0x20,
            0x26, 0x48, 0xbe, 0x21, 0xab, 0x82, 0x6d, 0xcd, 0xcc, 0x9e, 0x07, 0x7c, 0x7f, 0x07, 0xdc,
            0xd2, 0x88, 0xa6, 0x11, 0x4d, 0x23, 0x9a, 0x46, 0x34, 0x8d, 0x68, 0x1a, 0xd1, 0x34, 0xa2,
            0x69, 0x44, 0xd3, 0x88, 0xa6, 0x11, 0x4d, 0x23, 0x9a, 0x46, 0x34, 0x8d, 0x68, 0x1a, 0xd1,
            0x34, 0xa2, 0x69, 0x44, 0xd3, 0x88, 0xa6, 0x11, 0x4d, 0x23, 0x9a, 0x46, 0x34, 0x8d, 0x68,
            0x1a, 0xd1, 0x34, 0xa2, 0x69, 0x44, 0x73, 0x00, 0x44, 0x8d, 0x01, 0x17, 0x9d, 0x35, 0x6e,
            0x8e, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
        // The length comes from sizeof because the array contains zero bytes, at which a plain C
        // string would end.
        return std::string(reinterpret_cast<const char*>(b), sizeof b);
    }();
    // Guards the table above: a byte lost or added in editing would change what the test
    // exercises.
    ASSERT_EQ(hang.size(), 163u);
    const std::string whole = encodedPicture(4, 4, false);
    // The closing IEND chunk takes 12 bytes: length, type and checksum of 4 each, with no data.
    // Cutting 12 removes it whole, while cutting 1 only damages its checksum.
    for (const std::string& bad :
         {hang, whole.substr(0, whole.size() - 12), whole.substr(0, whole.size() - 1)}) {
        LoadError e{LoadErrorKind::Io, ""};
        EXPECT_FALSE(PictureLoader::decode(bad, {}, &e));
        EXPECT_EQ(e.kind, LoadErrorKind::Decode);
        // The message is checked as well, because Decode alone would also fit a failure for some
        // other reason.
        EXPECT_NE(e.message.find("cut short"), std::string::npos) << e.message;
    }
    LoadError e{LoadErrorKind::Io, ""};
    EXPECT_TRUE(PictureLoader::decode(whole + "trailing bytes", {}, &e)) << e.message;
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
