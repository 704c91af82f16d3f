#pragma once

#include <memory>
#include <string>

namespace platform {
class AssetManager;
class Texture;
} // namespace platform

namespace com::core::util {

// The one asset manager of the run, as the shared widgets and helpers reach it. The root sets it
// when it makes its manager (tests set their own); it is held weakly, so a manager that is gone
// reads as none. Lookups without a manager give null.
class SharedAssets {
public:
    static void set(const std::shared_ptr<platform::AssetManager>& manager);
    static std::shared_ptr<platform::AssetManager> manager();
    // The texture of that name from the manager, or null (no manager, or no such texture).
    static std::shared_ptr<platform::Texture> texture(const std::string& name);
};

} // namespace com::core::util
