// server.xml, config.xml and atlas descriptions.
#include "platform/assets/TextureAtlas.h"
#include "platform/io/Xml.h"
#include "platform/render/Texture.h"

#include <SDL.h>

#include <cstdint>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The lambda runs on the first call only, so later inputs share one renderer and one 1024 by
    // 512 page. The renderer is installed before the page is made from its surface.
    static std::shared_ptr<Texture> page = [] {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        Texture::setRenderer(SDL_CreateSoftwareRenderer(target));
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 512, 32, SDL_PIXELFORMAT_ARGB8888);
        auto t = Texture::fromSurface(s);
        SDL_FreeSurface(s);
        return t;
    }();
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    // Input that does not parse skips the root lookups only: the atlas and imagePath below get the
    // same raw bytes either way, so their own handling of malformed text is exercised too.
    if (auto doc = xmlParse(xml, &error)) {
        auto root = doc->document_element();
        for (const char* k : {"version", "url", "httpUrl", "facebookAppId", "assetHost"})
            (void)xmlChildText(root, k);
    }
    TextureAtlas atlas(page, xml, "fuzz");
    for (auto& [name, t] : atlas.entries()) {
        (void)t->width();
        (void)t->height();
    }
    (void)TextureAtlas::imagePath(xml);
    return 0;
}
