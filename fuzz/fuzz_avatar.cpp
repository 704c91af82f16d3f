// Downloaded avatars: the lobby's player card is given a picture address as its head; the asset
// host serves the input, which goes through PictureLoader (under the caps of every avatar
// download: 1 MiB, 1024 px; PNG or JPEG only, decoded to ARGB8888) and MaskCircle's crop onto the
// card. Checked: a picture that decodes becomes the card's head, square, as wide as the picture's
// shorter side; the crop leaves the picture as it was, is transparent outside its circle and opaque
// in its middle wherever the picture is; a picture that does not decode, or is past the caps,
// leaves the head as it was.

#include "FuzzModule.h"
#include "com/core/util/MaskCircle.h"
#include "com/hall/main/PlayerInfo.h"
#include "platform/display/Bitmap.h"
#include "platform/net/PictureLoader.h"
#include "platform/render/Texture.h"

#include <cmath>

using com::core::util::MaskCircle;
using com::hall::main::PlayerInfo;

namespace {
std::shared_ptr<PlayerInfo>& card() {
    static std::shared_ptr<PlayerInfo> c;
    return c;
}

// The crop of a decoded picture, checked pixel by pixel at a few places.
void checkCrop(const std::shared_ptr<platform::Bitmap>& source) {
    if (!source) return;
    const int w = source->width(), h = source->height();
    const std::uint32_t corner = source->pixel(0, 0), middle = source->pixel(w / 2, h / 2);
    auto out = MaskCircle::circle(source);
    fuzz::require(out != nullptr, "a picture is cropped");
    const int d = std::min(w, h);
    fuzz::require(out->width() == d && out->height() == d, "square, the shorter side");
    fuzz::require(source->pixel(0, 0) == corner && source->pixel(w / 2, h / 2) == middle, "the source kept");
    // The corners lie outside the circle (for pictures large enough to have an outside).
    if (d >= 8)
        for (auto [x, y] : {std::pair{0, 0}, {d - 1, 0}, {0, d - 1}, {d - 1, d - 1}})
            fuzz::require((out->pixel(x, y) >> 24) == 0, "transparent outside the circle");
    // The middle is the picture's middle: opaque where the four pixels it is sampled from are.
    if (d >= 4) {
        const float sx = float(d / 2) + 0.5f - (d - w) / 2.0f - 0.5f,
                    sy = float(d / 2) + 0.5f - (d - h) / 2.0f - 0.5f;
        const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
        bool opaque = true;
        for (int y = y0; y <= y0 + 1; ++y)
            for (int x = x0; x <= x0 + 1; ++x)
                opaque &= (source->pixel(x, y) >> 24) == 255;
        if (opaque) fuzz::require((out->pixel(d / 2, d / 2) >> 24) == 255, "opaque in the middle");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& m = fuzz::Module::start(data, size);
    auto& net = fuzz::Net::get();
    if (!card()) {
        card() = PlayerInfo::create();
        m.content()->addChild(card());
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    net.other = [&](const std::string&) -> std::optional<platform::HttpResponse> {
        return platform::HttpResponse{200, bytes};
    };
    auto& c = *card();
    c.applyHead("0"); // a built-in head first, so that a change can be seen
    const auto before = c.headIconI->texture();
    c.applyHead("http://assets.fuzz/Dravik/avatars/head.png");
    m.frames(2);
    fuzz::require(!c.loadingHeadPicture(), "the picture arrived");

    // What the card's loader decodes, under the caps of every avatar download.
    platform::LoadError error{platform::LoadErrorKind::Decode, ""};
    const auto picture = platform::PictureLoader::decode(bytes, MaskCircle::avatarLimits(), &error);
    const auto head = c.headIconI->texture();
    if (!picture) {
        fuzz::require(head == before, "an unreadable or oversized picture leaves the head");
    } else {
        const int d = std::min(picture->w, picture->h);
        fuzz::require(head != before && head && int(head->width()) == d && int(head->height()) == d,
                      "the picture becomes the head, square");
        fuzz::require(c.headIconI->width() == PlayerInfo::HEAD_SIZE, "at the head's size");
        checkCrop(platform::Bitmap::fromSurface(picture.get()));
    }
    m.draw();
    net.other = nullptr;
    m.checkTrace();
    return 0;
}
