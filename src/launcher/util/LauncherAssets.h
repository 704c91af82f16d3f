#pragma once

#include <memory>
#include <string>

namespace platform {
class Texture;
}

namespace launcher::util {

// The launcher's own pictures, under "launcher/" of the install folder, loaded once per run
// (per renderer). Null when a picture is missing or unreadable (traced once).
class LauncherAssets {
public:
    static std::shared_ptr<platform::Texture> texture(const std::string& fileName);
    static void clear();
};

} // namespace launcher::util
