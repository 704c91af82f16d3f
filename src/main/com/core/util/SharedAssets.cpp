/*
 * Keeps the asset manager in a weak slot and forwards texture lookups to it. Until set has run, or
 * once the manager's owner lets it go, lookups give their empty result.
 */
#include "com/core/util/SharedAssets.h"

#include "com/core/util/InstanceSlot.h"
#include "platform/assets/AssetManager.h"

namespace com::core::util {

namespace {
using Slot = InstanceSlot<platform::AssetManager, SharedAssets>;
} // namespace

void SharedAssets::set(const std::shared_ptr<platform::AssetManager>& manager) {
    Slot::setInstance(manager);
}

std::shared_ptr<platform::AssetManager> SharedAssets::manager() {
    return Slot::instance();
}

std::shared_ptr<platform::Texture> SharedAssets::texture(const std::string& name) {
    // The local shared pointer keeps the manager alive for the whole call.
    auto m = manager();
    return m ? m->texture(name) : nullptr;
}

std::shared_ptr<platform::Texture> SharedAssets::optionalTexture(const std::string& name) {
    auto m = manager();
    // Asking hasTexture first means the manager's texture() is not called for a name it lacks.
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
