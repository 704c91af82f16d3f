/*
 * Loads launcher pictures as textures and keeps them by file name in one process-wide cache. Each
 * lookup first checks that the cache still belongs to the current renderer, then tries the map,
 * then the disk.
 */
#include "util/LauncherAssets.h"

#include <map>

#include "platform/app/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/io/Files.h"
#include "platform/render/Texture.h"

namespace launcher::util {

namespace {
struct Cache {
    void* renderer = nullptr;
    std::map<std::string, std::shared_ptr<platform::Texture>> textures;
};
Cache& cache() {
    static Cache c;
    return c;
}
} // namespace

std::shared_ptr<platform::Texture> LauncherAssets::texture(const std::string& fileName) {
    Cache& c = cache();
    // Textures belong to the renderer they were made with, so a changed renderer empties the whole
    // cache before any entry is returned.
    if (c.renderer != platform::Texture::renderer()) {
        c.textures.clear();
        c.renderer = platform::Texture::renderer();
    }
    if (auto it = c.textures.find(fileName); it != c.textures.end()) return it->second;
    std::shared_ptr<platform::Texture> t;
    if (auto path = platform::Files::installPath("launcher/" + fileName)) {
        if (auto bmp = platform::Bitmap::load(path->string())) t = bmp->toTexture(true);
    }
    if (!t)
        platform::trace("launcher: picture " + fileName + " is missing");
    else
        t->name = fileName;
    // A null result is stored too, so a missing picture is neither searched for nor traced again
    // until the cache is emptied.
    c.textures[fileName] = t;
    return t;
}

void LauncherAssets::clear() {
    cache().textures.clear();
}

} // namespace launcher::util
