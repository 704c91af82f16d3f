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

fs::path tempFile(const std::string& name) {
    return fs::temp_directory_path() / ("dravik-loaders-" + std::to_string(::getpid()) + "-" + name);
}

// A w x h picture filled with one colour, encoded as PNG or JPEG.
std::string encodedPicture(int w, int h, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 10, 255));
    auto path = tempFile(jpeg ? "pic.jpg" : "pic.png");
    int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 95) : IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    EXPECT_EQ(rc, 0) << IMG_GetError();
    auto bytes = Files::readAll(path);
    fs::remove(path);
    return bytes.value_or("");
}

struct UrlOutcome {
    std::optional<std::string> bytes;
    std::optional<LoadError> error;
    int calls = 0;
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

struct PicOutcome {
    SurfacePtr picture;
    std::optional<LoadError> error;
    int calls = 0;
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
    UrlLoader l1, l2, l3, l4, l5, l6, l7;
    l1.load(server.url("/Dravik/bgplay.mp3"), http.callbacks());
    l2.load(server.url("/Dravik/none.mp3"), missing.callbacks());
    l3.load(local.string(), plain.callbacks());
    l4.load("file://" + local.string(), fileUrl.callbacks());
    l5.load(local.string() + ".absent", absent.callbacks());
    l6.load("ftp://127.0.0.1/x", ftp.callbacks());
    UrlLoaderOptions small;
    small.maxBytes = 4;
    l7.load(local.string(), big.callbacks(), small);
    EXPECT_EQ(http.calls + missing.calls + plain.calls + fileUrl.calls + absent.calls + ftp.calls + big.calls,
              0)
        << "nothing inside load()";
    EXPECT_TRUE(l3.loading());

    ASSERT_TRUE(pumpUntil([&] {
        return http.done() && missing.done() && plain.done() && fileUrl.done() && absent.done() &&
               ftp.done() && big.done();
    }));
    EXPECT_EQ(http.bytes, std::string("ID3\0\x01\x02", 6));
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->kind, LoadErrorKind::Io) << "an HTTP error page is not the file";
    EXPECT_EQ(plain.bytes, "local bytes");
    EXPECT_EQ(fileUrl.bytes, "local bytes");
    ASSERT_TRUE(absent.error);
    EXPECT_EQ(absent.error->kind, LoadErrorKind::Io);
    ASSERT_TRUE(ftp.error);
    EXPECT_EQ(ftp.error->kind, LoadErrorKind::Security);
    ASSERT_TRUE(big.error);
    EXPECT_EQ(big.error->kind, LoadErrorKind::TooLarge);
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
        UrlLoader lb;
        lb.load(local.string(), b.callbacks());
    }
    for (int i = 0; i < 10; ++i)
        FrameHooks::run(FramePhase::Network);
    EXPECT_EQ(a.calls + b.calls, 0);
    fs::remove(local);
}

TEST(UrlLoader, SchemeDetection) {
    EXPECT_EQ(UrlLoader::schemeOf("HTTPS://x"), "https");
    EXPECT_EQ(UrlLoader::schemeOf("file:///a"), "file");
    EXPECT_EQ(UrlLoader::schemeOf("/abs/path"), "");
    EXPECT_EQ(UrlLoader::schemeOf("assets/a:b"), "");
    EXPECT_EQ(UrlLoader::schemeOf("C:/x"), "");
    EXPECT_EQ(UrlLoader::schemeOf("javascript:alert(1)"), "javascript");
}

TEST(PictureLoader, DecodesHttpPicturesToArgb) {
    const std::string png = encodedPicture(6, 4, false);
    const std::string jpg = encodedPicture(16, 8, true);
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
    EXPECT_EQ(p.picture->format->format, SDL_PIXELFORMAT_ARGB8888);
    std::uint32_t px = static_cast<const std::uint32_t*>(p.picture->pixels)[0];
    EXPECT_EQ(px, 0xFFC8280Au);
    ASSERT_TRUE(j.picture);
    EXPECT_EQ(j.picture->w, 16);
    EXPECT_EQ(j.picture->format->format, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(html.error);
    EXPECT_EQ(html.error->kind, LoadErrorKind::Decode);
}

TEST(PictureLoader, OnlyHttpSchemesAndSizeCaps) {
    const std::string png = encodedPicture(64, 64, false);
    auto local = tempFile("local.png");
    ASSERT_TRUE(Files::write(local, png));
    TestHttpServer server([&](const TestRequest&, TestConn& c) { c.send(httpReply(200, png, "image/png")); });

    PicOutcome file, path, data, bytesCap, pixelCap;
    PictureLoader l1, l2, l3, l4, l5;
    l1.load("file://" + local.string(), file.callbacks());
    l2.load(local.string(), path.callbacks());
    l3.load("data:image/png;base64,AAAA", data.callbacks());
    PictureOptions tinyBytes;
    tinyBytes.maxBytes = 10;
    l4.load(server.url("/a.png"), bytesCap.callbacks(), tinyBytes);
    PictureOptions tinyPixels;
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
        std::uint32_t v = 100000;
        for (int b = 0; b < 4; ++b)
            png[16 + k * 4 + b] = static_cast<char>((v >> (24 - 8 * b)) & 0xFF);
    }
    LoadError e{LoadErrorKind::Io, ""};
    EXPECT_FALSE(PictureLoader::decode(png, {}, &e));
    EXPECT_EQ(e.kind, LoadErrorKind::TooLarge);
    // Truncated and garbage inputs just fail.
    for (std::string bad :
         {std::string(), std::string("\x89PNG\r\n\x1a\n", 8), encodedPicture(4, 4, false).substr(0, 40),
          std::string("\xFF\xD8\xFF\xE0\x00\x10", 6), std::string("GIF89a")}) {
        EXPECT_FALSE(PictureLoader::decode(bad, {}, &e));
    }
}

TEST(PictureLoader, GifFrameLargerThanItsScreenIsRefused) {
    // Screen 1x1, global colour table of two, a graphic control extension, then one frame.
    auto gif = [](std::uint16_t w, std::uint16_t h) {
        std::string s("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
        s += std::string("\x21\xf9\x04\x01\x00\x00\x00\x00", 8);
        s += std::string("\x2c\x00\x00\x00\x00", 5);
        s += {char(w & 0xFF), char(w >> 8), char(h & 0xFF), char(h >> 8)};
        s += std::string("\x00\x02\x02\x44\x01\x00\x3b", 7);
        return s;
    };
    LoadError e{LoadErrorKind::Io, ""};
    SurfacePtr one = PictureLoader::decode(gif(1, 1), {}, &e);
    ASSERT_TRUE(one) << e.message;
    EXPECT_EQ(one->w, 1);
    // The decoder sizes its surface by the frame: 65535 x 65535 was a 4 GiB allocation.
    for (auto [w, h] : {std::pair{65535, 65535}, {5000, 1}, {1, 5000}}) {
        EXPECT_FALSE(PictureLoader::decode(gif(std::uint16_t(w), std::uint16_t(h)), {}, &e));
        EXPECT_EQ(e.kind, LoadErrorKind::TooLarge);
    }
    // A frame the decoder skips (no width) before a huge one, stray bytes between them.
    std::string skipped("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
    skipped += std::string("\x2c\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02", 11);
    skipped += std::string("\x22\xff\x60\x2c\x00\x00\x00\x00\xff\xff\xff\xff\x00\x08\x01\x00\x3b", 17);
    EXPECT_FALSE(PictureLoader::decode(skipped, {}, &e));
    EXPECT_EQ(e.kind, LoadErrorKind::TooLarge);
    // Without any frame there is nothing to decode.
    EXPECT_FALSE(PictureLoader::decode(std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00\x3b", 14), {}, &e));
}

TEST(PictureLoader, GifWithLoopingLzwCodesIsRefused) {
    // 100x100, code size 8: a first code of 300 and then codes that make entries 258 and 300
    // point at each other; following them ran the decoder's stack into the heap.
    const std::string looping(
        "\x47\x49\x46\x38\x39\x61\x64\x00\x64\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x64\x00\x64\x00\x00\x08"
        "\x35\x00\x59\xb2\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x10\x08\x40\x60\x40\x00\x3b",
        80);
    LoadError e{LoadErrorKind::Io, ""};
    EXPECT_FALSE(PictureLoader::decode(looping, {}, &e));
    EXPECT_EQ(e.kind, LoadErrorKind::Decode);
    // A real 32x24 picture of 16 colours (the code size grows as the table fills) decodes.
    const std::string real(
        "\x47\x49\x46\x38\x39\x61\x20\x00\x18\x00\xf3\x00\x00\x1a\x17\x1a\x56\x2a\x18\x5d\x59\x25\x1e\x1f"
        "\x54\x5b\x61\x5c\x39\x49\x4c\x99\x2e\x06\xa0\x4c\x2e\x51\x96\x62\x30\xae\x47\x9f\x96\x23\x69\x5d"
        "\x94\x53\x47\x8e\x89\x63\x94\x64\x8e\x8f\x88\x80\x8b\x21\xf9\x04\x00\x00\x00\x00\x00\x2c\x00\x00"
        "\x00\x00\x20\x00\x18\x00\x00\x04\xfe\x90\x2d\x46\x9b\xb5\xe7\x3d\x82\xb4\x73\x8f\x70\x28\x64\x69"
        "\x52\x15\x73\x2d\xcd\xe2\x7d\x0e\xa1\x29\x88\x40\x8e\xe6\x64\x31\xc7\x65\xbd\x8b\x0f\xa2\xf3\xa8"
        "\x25\x8c\x36\x12\x0b\xe5\xfb\x39\x82\x43\x07\x82\xc0\x11\x58\x13\xc9\x12\x8f\x72\xe8\xb5\x2c\x41"
        "\x07\x03\x21\x95\x32\x0a\x04\xab\xcd\xaa\xb0\x35\xb8\xa8\x82\x77\x31\x61\x88\x1d\x89\xf3\xb4\x20"
        "\xe0\xab\xad\x3c\x01\x28\x3c\x04\x3b\x76\x7a\x0c\x79\x08\x05\x7e\x01\x22\x02\x58\x02\x83\x01\x03"
        "\x14\x04\x84\x28\x97\x08\x89\x89\x8d\x8e\x7f\x14\x94\x03\xa3\x0c\x95\x72\x07\x03\x69\x7c\x68\x53"
        "\x53\x69\x07\x56\x01\x69\x82\xa3\xa4\x95\x03\x01\x05\x14\x68\x8c\x54\x1c\x69\x7d\x02\x04\xa8\xb2"
        "\xba\xb5\xc7\xa6\x02\xb9\x7e\x7c\xbe\x54\xc1\xc2\x7c\x01\xd3\xd3\x00\x00\x03\xd7\xa3\x05\x03\xdb"
        "\x8c\x56\x35\x69\xc0\x7d\xbd\xd4\x01\xd6\xd6\xa3\xd9\xda\x8c\x09\x05\x34\x1c\x09\xf1\x02\x8b\xde"
        "\x7e\xe7\xe7\xc7\x05\x00\x05\x47\x43\xad\x57\xf1\xd8\xa9\xa9\x76\x0f\x5b\xbe\x45\x47\xe2\x0d\x89"
        "\x17\x0f\x40\xbc\x4f\xe5\xf0\xd5\xba\xc6\xce\x5f\x3f\x04\x0c\x19\xfe\x31\x47\x4d\xa2\xb5\x8a\x51"
        "\x19\xf1\x64\x8c\x67\xa0\xa4\xc9\x92\x04\xef\x65\xd3\x97\x91\xcc\x48\x58\x07\x4e\x1a\xa8\x66\x4e"
        "\x25\xbb\x90\x22\x19\xc6\x8c\x79\xb2\xa3\xca\x04\xfb\x42\xc6\xcb\x99\xe0\x64\x17\x9e\x33\x55\x9e"
        "\x03\xca\x74\xe8\x48\xa3\x0a\x78\xfa\x54\xea\x70\x24\x43\x3c\x32\x0d\x20\x4d\xb9\xb4\xa1\x55\xa7"
        "\x59\x4d\x46\xbc\xf6\xf3\x2b\xc3\x08\x00\x3b",
        419);
    SurfacePtr s = PictureLoader::decode(real, {}, &e);
    ASSERT_TRUE(s) << e.message;
    EXPECT_EQ(s->w, 32);
    EXPECT_EQ(s->h, 24);
}
