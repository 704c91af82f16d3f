#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
class AssetManager;
class Texture;
} // namespace platform

namespace com::core::util {

// The one asset manager of the run, and the one way game code looks a texture up. The root sets
// it when it makes its manager (tests set their own); it is held weakly, so a manager that is gone
// reads as none. Lookups without a manager give null (or nothing).
class SharedAssets {
public:
    static void set(const std::shared_ptr<platform::AssetManager>& manager);
    static std::shared_ptr<platform::AssetManager> manager();
    // The texture of that name, or null; a texture the manager lacks is traced by it.
    static std::shared_ptr<platform::Texture> texture(const std::string& name);
    // The same without the trace, for what may not be loaded yet.
    static std::shared_ptr<platform::Texture> optionalTexture(const std::string& name);
    static bool hasTexture(const std::string& name);
    // Every texture whose name begins with prefix, in name order.
    static std::vector<std::shared_ptr<platform::Texture>> textures(const std::string& prefix);
};

} // namespace com::core::util
