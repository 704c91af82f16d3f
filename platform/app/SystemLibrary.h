#pragma once

// Libraries of the system that libplatform opens when first needed instead of linking them, so
// that a process start does not load them and what they bring.

#include <dlfcn.h>

#include <functional>
#include <string>

namespace platform::detail {

// A version as three numbers, compared as such.
struct LibraryVersion {
    int major = 0, minor = 0, patch = 0;
    auto operator<=>(const LibraryVersion&) const = default;
    std::string text() const {
        return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    }
};

// The function `name` of an opened library, as type F; null when it lacks it.
template <class F> F librarySymbol(void* lib, const char* name) {
    return reinterpret_cast<F>(dlsym(lib, name));
}

// Opens `soname`, the name of the library this build was made against (no other build or
// unversioned development link), with its symbols kept local, and asks `versionOf` which version
// it is: below `needed` it is closed again. Null, with the reason in `error`, when it is missing,
// cannot tell its version or is too old.
inline void* openSystemLibrary(const char* soname, const char* what, LibraryVersion needed,
                               const std::function<bool(void* lib, LibraryVersion& version)>& versionOf,
                               std::string& error) {
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        error = why ? why : std::string(soname) + " not found";
        return nullptr;
    }
    LibraryVersion version;
    if (!versionOf(lib, version)) {
        error = std::string(soname) + " does not tell its version";
    } else if (version < needed) {
        error = std::string(what) + " " + version.text() + " is older than " + needed.text() +
                ", which this build needs";
    } else {
        return lib;
    }
    dlclose(lib);
    return nullptr;
}

} // namespace platform::detail
