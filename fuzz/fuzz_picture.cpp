// Pictures from the network: sniffing, caps and decoding.
#include "platform/net/PictureLoader.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PictureOptions opt;
    opt.maxWidth = 1024;
    opt.maxHeight = 1024;
    LoadError e{LoadErrorKind::Decode, ""};
    SurfacePtr s =
        PictureLoader::decode(std::string_view(reinterpret_cast<const char*>(data), size), opt, &e);
    // A null surface is an accepted outcome for bytes that do not decode. Only a returned one is
    // measured, and a side of exactly 1024 still passes.
    if (s && (s->w > opt.maxWidth || s->h > opt.maxHeight)) std::abort();
    return 0;
}
