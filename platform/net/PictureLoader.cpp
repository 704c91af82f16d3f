/*
 * Turns PNG or JPEG bytes, given directly or fetched over http or https, into ARGB8888 surfaces.
 * decode() reads the declared format and size from the header first and applies the limits before
 * a decoder allocates pixels; PNG then goes through libpng and JPEG through SDL_image. load()
 * passes the downloaded bytes to decode() and reports a surface or an error through the callbacks.
 * It uses either loader_ for the network or later_ for a refused URL, and cancels the other one
 * each time.
 */
#include "platform/net/PictureLoader.h"

#include <SDL_image.h>
#include <png.h>

#include <cstdint>
#include <optional>

namespace platform {
namespace {

struct Header {
    const char* type; // "PNG" (libpng) or "JPG" (SDL_image's IMG_LoadTyped_RW)
    std::uint32_t width = 0, height = 0;
};

// The bytes are made unsigned first, as a signed char from 0x80 up would spread its sign over the
// result. 01 2C gives 300. The caller checks that both bytes exist.
std::uint32_t be16(std::string_view s, std::size_t i) {
    return (std::uint32_t(std::uint8_t(s[i])) << 8) | std::uint8_t(s[i + 1]);
}
std::uint32_t be32(std::string_view s, std::size_t i) {
    return (be16(s, i) << 16) | be16(s, i + 2);
}

// The format and the size a picture declares, from its first bytes only. Pictures from the
// network are PNG or JPEG; other formats are refused rather than handed to older decoders.
std::optional<Header> sniff(std::string_view s) {
    // 24 bytes hold all that is read: 8 of signature, 4 of chunk length, 4 of chunk name, then
    // width and height with 4 each.
    if (s.size() >= 24 && s.substr(0, 8) == "\x89PNG\r\n\x1a\n" && s.substr(12, 4) == "IHDR")
        return Header{"PNG", be32(s, 16), be32(s, 20)};
    if (s.size() >= 4 && std::uint8_t(s[0]) == 0xFF && std::uint8_t(s[1]) == 0xD8) {
        // Walk the markers to the first start-of-frame.
        std::size_t i = 2;
        while (i + 4 <= s.size()) {
            if (std::uint8_t(s[i]) != 0xFF) return std::nullopt;
            std::uint8_t m = std::uint8_t(s[i + 1]);
            // A marker may be preceded by extra FF bytes, so only one is skipped.
            if (m == 0xFF) {
                ++i;
                continue;
            }
            // These markers stand alone, with no length field after them.
            if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) {
                i += 2;
                continue;
            }
            std::uint32_t len = be16(s, i + 2);
            // C4, C8 and CC lie in the start-of-frame range but are not frame headers.
            bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
            if (sof) {
                // Marker, length, precision, height and width take 2 + 2 + 1 + 2 + 2 = 9 bytes.
                // Height comes before width.
                if (i + 9 > s.size()) return std::nullopt;
                return Header{"JPG", be16(s, i + 7), be16(s, i + 5)};
            }
            // The length counts its own two bytes, so less than 2 is malformed. At offset 2 a
            // length of 16 leads to the next marker at 2 + 2 + 16 = 20.
            if (len < 2) return std::nullopt;
            i += 2 + len;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// PNG through libpng's memory reader, into ARGB8888 (B, G, R, A in memory), with straight alpha.
// It checks every chunk against the bytes it has: SDL_image's reader ignored a short read and parsed
// its stale buffer again, looping for ever on a chunk that runs past the end.
SurfacePtr decodePng(std::string_view bytes, std::string& why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = image.message;
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    SurfacePtr s(
        SDL_CreateRGBSurfaceWithFormat(0, int(image.width), int(image.height), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) {
        // Only needed on this path: png_image_finish_read releases libpng's state itself, even
        // when it fails.
        png_image_free(&image);
        why = SDL_GetError();
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
        why = image.message;
        return nullptr;
    }
    return s;
}

} // namespace

SurfacePtr PictureLoader::decode(std::string_view bytes, const PictureOptions& opt, LoadError* error) {
    auto fail = [&](LoadErrorKind kind, std::string why) {
        if (error) *error = LoadError{kind, std::move(why)};
        return SurfacePtr();
    };
    if (bytes.size() > opt.maxBytes) return fail(LoadErrorKind::TooLarge, "picture larger than the limit");
    auto head = sniff(bytes);
    if (!head) return fail(LoadErrorKind::Decode, "not a PNG or JPEG picture");
    if (head->width == 0 || head->height == 0) return fail(LoadErrorKind::Decode, "picture without pixels");
    // Tested before decoding because a tiny file can declare a huge picture: 50000x50000 at 4
    // bytes a pixel would need 10 GB.
    if (head->width > static_cast<std::uint32_t>(opt.maxWidth) ||
        head->height > static_cast<std::uint32_t>(opt.maxHeight))
        return fail(LoadErrorKind::TooLarge, "picture of " + std::to_string(head->width) + "x" +
                                                 std::to_string(head->height) + " is larger than allowed");
    if (std::string_view(head->type) == "PNG") {
        std::string why;
        SurfacePtr png = decodePng(bytes, why);
        if (!png) return fail(LoadErrorKind::Decode, "cannot decode the PNG picture: " + why);
        return png;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(LoadErrorKind::Decode, SDL_GetError());
    // The 1 makes SDL_image close rw, also when decoding fails.
    SurfacePtr raw(IMG_LoadTyped_RW(rw, 1, head->type));
    if (!raw) return fail(LoadErrorKind::Decode, std::string("cannot decode the picture: ") + IMG_GetError());
    // The decoder's own result is held to the limits as well, not just the size found by sniff().
    if (raw->w > opt.maxWidth || raw->h > opt.maxHeight)
        return fail(LoadErrorKind::TooLarge, "picture larger than allowed");
    // Brings JPEG to the same pixel format that decodePng() returns.
    SurfacePtr argb(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return fail(LoadErrorKind::Decode, SDL_GetError());
    return argb;
}

void PictureLoader::load(std::string url, PictureCallbacks cb, PictureOptions opt) {
    // Shared because the success and error functions are separate closures that both need the
    // callbacks. Neither captures this loader.
    auto callbacks = std::make_shared<PictureCallbacks>(std::move(cb));
    auto error = [callbacks](const LoadError& e) {
        if (callbacks->onError) callbacks->onError(e);
    };
    std::string scheme = UrlLoader::schemeOf(url);
    if (scheme != "http" && scheme != "https") {
        loader_.cancel();
        std::string what = scheme.empty() ? std::string("a local path") : "scheme \"" + scheme + "\"";
        // Put off to the next Network phase, so the caller does not get onError while still inside
        // load().
        later_.start([error, what] {
            error(LoadError{LoadErrorKind::Security, "pictures load from http or https only, not " + what});
        });
        return;
    }
    later_.cancel();
    UrlLoaderOptions lo;
    lo.timeoutMs = opt.timeoutMs;
    lo.maxBytes = opt.maxBytes;
    loader_.load(std::move(url),
                 {[callbacks, error, opt](std::string bytes) {
                      LoadError e{LoadErrorKind::Decode, ""};
                      SurfacePtr s = decode(bytes, opt, &e);
                      if (!s) return error(e);
                      if (callbacks->onComplete) callbacks->onComplete(std::move(s));
                  },
                  error},
                 lo);
}

} // namespace platform
