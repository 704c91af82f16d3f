#pragma once

// Libraries of the system that libplatform opens when first needed instead of linking them, so
// that a process start does not load them and what they bring.

#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace platform::detail {

// The first of `names` that the dynamic loader finds on the system's search path, opened with
// its symbols kept local; null, with the loader's reason in `error`, when none is found.
inline void* openSystemLibrary(std::initializer_list<const char*> names, std::string& error) {
    for (const char* name : names)
        if (void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return lib;
    const char* why = dlerror();
    error = why ? why : std::string(*names.begin()) + " not found";
    return nullptr;
}

} // namespace platform::detail
