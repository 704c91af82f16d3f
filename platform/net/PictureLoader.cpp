#include "platform/net/PictureLoader.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
namespace {

struct Header {
    const char* type; // for IMG_LoadTyped_RW
    std::uint32_t width = 0, height = 0;
    // GIF: the frame the decoder will read, and where its LZW data begins.
    std::uint32_t frameWidth = 0, frameHeight = 0;
    std::size_t lzwAt = 0;
    int lzwCodeSize = 0;
};

std::uint32_t be16(std::string_view s, std::size_t i) {
    return (std::uint32_t(std::uint8_t(s[i])) << 8) | std::uint8_t(s[i + 1]);
}
std::uint32_t be32(std::string_view s, std::size_t i) {
    return (be16(s, i) << 16) | be16(s, i + 2);
}
std::uint32_t le16(std::string_view s, std::size_t i) {
    return std::uint32_t(std::uint8_t(s[i])) | (std::uint32_t(std::uint8_t(s[i + 1])) << 8);
}
std::uint32_t le24(std::string_view s, std::size_t i) {
    return le16(s, i) | (std::uint32_t(std::uint8_t(s[i + 2])) << 16);
}
std::uint32_t le32(std::string_view s, std::size_t i) {
    return le16(s, i) | (le16(s, i + 2) << 16);
}

// A GIF decodes to the size of a frame, which may be far larger than the screen size in its
// header. The decoder allocates the first frame it meets with a width, a height and an LZW
// code size of at most 12; frames failing that are skipped right after the code size byte,
// and it looks for the next block from there, passing over stray bytes. Walk the blocks the
// same way and take the larger of that frame's size and the screen's. nullopt: no frame.
std::optional<Header> gifHeader(std::string_view s) {
    Header h{"GIF", le16(s, 6), le16(s, 8)};
    auto byte = [&](std::size_t k) { return std::uint8_t(s[k]); };
    std::size_t i = 13;
    if (byte(10) & 0x80) i += 3u << ((byte(10) & 7) + 1); // global colour table
    while (i < s.size()) {
        std::uint8_t c = byte(i++);
        if (c == ';') return std::nullopt;
        if (c == '!') {
            ++i; // label, then data blocks up to an empty one
            while (i < s.size() && byte(i) != 0)
                i += 1 + byte(i);
            ++i;
        } else if (c == ',') {
            if (i + 9 > s.size()) return std::nullopt;
            std::uint32_t w = le16(s, i + 4), fh = le16(s, i + 6);
            std::uint8_t flags = byte(i + 8);
            i += 9;
            if (flags & 0x80) i += 3u << ((flags & 7) + 1); // local colour table
            if (i >= s.size()) return std::nullopt;
            std::uint8_t codeSize = byte(i++);
            if (codeSize > 12 || w == 0 || fh == 0) continue; // the decoder skips this frame
            h.width = std::max(h.width, w);
            h.height = std::max(h.height, fh);
            h.frameWidth = w;
            h.frameHeight = fh;
            h.lzwAt = i;
            h.lzwCodeSize = codeSize;
            return h;
        }
    }
    return std::nullopt;
}

// The decoder follows each LZW code back through its table on a fixed stack, trusting the
// codes: a code beyond the next free entry, or a first code after a clear that is no
// literal, can link two entries into a loop that runs it off that stack and corrupts the
// heap. A sound stream never does either; read the frame's codes the way the decoder does
// (data blocks, least significant bit first, the same code size steps) up to its end code,
// its last pixel or the end of the data, and refuse any such code.
bool gifCodesSound(std::string_view s, const Header& h) {
    constexpr int kMaxCodes = 1 << 12;
    const int clear = 1 << h.lzwCodeSize, end = clear + 1;
    std::size_t pos = h.lzwAt, blockLeft = 0;
    std::uint32_t bits = 0;
    int nbits = 0;
    auto nextCode = [&](int size) -> int {
        while (nbits < size) {
            if (blockLeft == 0) {
                if (pos >= s.size() || s[pos] == 0) return -1; // no more data
                blockLeft = std::uint8_t(s[pos++]);
            }
            if (pos >= s.size()) return -1;
            bits |= std::uint32_t(std::uint8_t(s[pos++])) << nbits;
            nbits += 8;
            --blockLeft;
        }
        int code = int(bits & ((1u << size) - 1));
        bits >>= size;
        nbits -= size;
        return code;
    };
    std::vector<std::uint32_t> length(kMaxCodes, 1); // pixels each code stands for
    const std::uint64_t pixels = std::uint64_t(h.frameWidth) * h.frameHeight;
    std::uint64_t done = 0;
    int codeSize = 0, maxCode = 0, maxCodeSize = 0, oldCode = -1;
    auto reset = [&] {
        codeSize = h.lzwCodeSize + 1;
        maxCode = clear + 2;
        maxCodeSize = 2 * clear;
        oldCode = -1;
    };
    reset();
    // Clears before the very first code are skipped; after that a clear is followed by a literal.
    bool start = true;
    while (done < pixels) {
        int code = nextCode(codeSize);
        if (code < 0) return true;
        if (oldCode < 0) {
            if (code == clear && start) continue;
            if (code >= clear) return false;
            start = false;
            oldCode = code;
            ++done;
            continue;
        }
        if (code == end) return true;
        if (code == clear) {
            reset();
            continue;
        }
        if (code > maxCode || code >= kMaxCodes) return false;
        std::uint32_t len = code == maxCode ? length[oldCode] + 1 : length[code];
        if (maxCode < kMaxCodes) {
            length[maxCode] = length[oldCode] + 1;
            ++maxCode;
            if (maxCode >= maxCodeSize && maxCodeSize < kMaxCodes) {
                maxCodeSize *= 2;
                ++codeSize;
            }
        }
        oldCode = code;
        done += len;
    }
    return true;
}

// The format and the size a picture declares, from its first bytes only.
std::optional<Header> sniff(std::string_view s) {
    if (s.size() >= 24 && s.substr(0, 8) == "\x89PNG\r\n\x1a\n" && s.substr(12, 4) == "IHDR")
        return Header{"PNG", be32(s, 16), be32(s, 20)};
    if (s.size() >= 13 && (s.substr(0, 6) == "GIF87a" || s.substr(0, 6) == "GIF89a")) return gifHeader(s);
    if (s.size() >= 26 && s.substr(0, 2) == "BM") {
        auto h = static_cast<std::int32_t>(le32(s, 22));
        return Header{"BMP", le32(s, 18),
                      static_cast<std::uint32_t>(h < 0 ? -static_cast<std::int64_t>(h) : h)};
    }
    if (s.size() >= 30 && s.substr(0, 4) == "RIFF" && s.substr(8, 4) == "WEBP") {
        auto chunk = s.substr(12, 4);
        if (chunk == "VP8X") return Header{"WEBP", le24(s, 24) + 1, le24(s, 27) + 1};
        if (chunk == "VP8L" && s.size() >= 25) {
            std::uint32_t bits = le32(s, 21);
            return Header{"WEBP", (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
        }
        if (chunk == "VP8 ") return Header{"WEBP", le16(s, 26) & 0x3FFF, le16(s, 28) & 0x3FFF};
        return std::nullopt;
    }
    if (s.size() >= 4 && std::uint8_t(s[0]) == 0xFF && std::uint8_t(s[1]) == 0xD8) {
        // Walk the markers to the first start-of-frame.
        std::size_t i = 2;
        while (i + 4 <= s.size()) {
            if (std::uint8_t(s[i]) != 0xFF) return std::nullopt;
            std::uint8_t m = std::uint8_t(s[i + 1]);
            if (m == 0xFF) {
                ++i;
                continue;
            }
            if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) {
                i += 2;
                continue;
            }
            std::uint32_t len = be16(s, i + 2);
            bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
            if (sof) {
                if (i + 9 > s.size()) return std::nullopt;
                return Header{"JPG", be16(s, i + 7), be16(s, i + 5)};
            }
            if (len < 2) return std::nullopt;
            i += 2 + len;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

SurfacePtr PictureLoader::decode(std::string_view bytes, const PictureOptions& opt, LoadError* error) {
    auto fail = [&](LoadErrorKind kind, std::string why) {
        if (error) *error = LoadError{kind, std::move(why)};
        return SurfacePtr();
    };
    if (bytes.size() > opt.maxBytes) return fail(LoadErrorKind::TooLarge, "picture larger than the limit");
    auto head = sniff(bytes);
    if (!head) return fail(LoadErrorKind::Decode, "not a PNG, JPEG, GIF, BMP or WebP picture");
    if (head->width == 0 || head->height == 0) return fail(LoadErrorKind::Decode, "picture without pixels");
    if (head->width > static_cast<std::uint32_t>(opt.maxWidth) ||
        head->height > static_cast<std::uint32_t>(opt.maxHeight))
        return fail(LoadErrorKind::TooLarge, "picture of " + std::to_string(head->width) + "x" +
                                                 std::to_string(head->height) + " is larger than allowed");
    if (head->lzwAt && !gifCodesSound(bytes, *head))
        return fail(LoadErrorKind::Decode, "damaged GIF picture (LZW codes out of range)");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(LoadErrorKind::Decode, SDL_GetError());
    SurfacePtr raw(IMG_LoadTyped_RW(rw, 1, head->type));
    if (!raw) return fail(LoadErrorKind::Decode, std::string("cannot decode the picture: ") + IMG_GetError());
    if (raw->w > opt.maxWidth || raw->h > opt.maxHeight)
        return fail(LoadErrorKind::TooLarge, "picture larger than allowed");
    SurfacePtr argb(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return fail(LoadErrorKind::Decode, SDL_GetError());
    return argb;
}

void PictureLoader::load(std::string url, PictureCallbacks cb, PictureOptions opt) {
    auto callbacks = std::make_shared<PictureCallbacks>(std::move(cb));
    auto error = [callbacks](const LoadError& e) {
        if (callbacks->onError) callbacks->onError(e);
    };
    std::string scheme = UrlLoader::schemeOf(url);
    if (scheme != "http" && scheme != "https") {
        loader_.cancel();
        std::string what = scheme.empty() ? std::string("a local path") : "scheme \"" + scheme + "\"";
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
