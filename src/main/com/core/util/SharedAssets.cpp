#include "com/core/util/SharedAssets.h"

#include "platform/assets/AssetManager.h"

namespace com::core::util {

namespace {
std::weak_ptr<platform::AssetManager>& slot() {
    static std::weak_ptr<platform::AssetManager> manager;
    return manager;
}
} // namespace

void SharedAssets::set(const std::shared_ptr<platform::AssetManager>& manager) {
    slot() = manager;
}

std::shared_ptr<platform::AssetManager> SharedAssets::manager() {
    return slot().lock();
}

std::shared_ptr<platform::Texture> SharedAssets::texture(const std::string& name) {
    auto m = manager();
    return m ? m->texture(name) : nullptr;
}

std::shared_ptr<platform::Texture> SharedAssets::optionalTexture(const std::string& name) {
    auto m = manager();
    return m && m->hasTexture(name) ? m->texture(name) : nullptr;
}

bool SharedAssets::hasTexture(const std::string& name) {
    auto m = manager();
    return m && m->hasTexture(name);
}

std::vector<std::shared_ptr<platform::Texture>> SharedAssets::textures(const std::string& prefix) {
    auto m = manager();
    return m ? m->textures(prefix) : std::vector<std::shared_ptr<platform::Texture>>{};
}

} // namespace com::core::util
