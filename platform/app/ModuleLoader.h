#pragma once

#include "platform/Export.h"

#include <filesystem>
#include <memory>
#include <string>

namespace PLATFORM_API platform {

// What a module's entry point fills in. The loader sets `abi`; the module checks it,
// puts its root object in `root` (a std::shared_ptr<DisplayObject> for the main module)
// and returns 0, or writes `error` and returns anything else.
struct ModuleEntry {
    int abi = 0;
    std::shared_ptr<void> root;
    std::string error;
};

inline constexpr int kModuleAbi = 1;
inline constexpr const char* kModuleEntryName = "dravik_module_entry";
using ModuleEntryFn = int (*)(ModuleEntry*);

// Defines the one exported entry point of a module:
//   DRAVIK_MODULE_ENTRY(entry) { entry->root = std::make_shared<Main>(); return 0; }
#define DRAVIK_MODULE_ENTRY(arg)                                                                             \
    extern "C" __attribute__((visibility("default"))) int dravik_module_entry(::platform::ModuleEntry* arg)

struct ModuleLoad {
    enum class Error { None, MissingFile, OpenFailed, MissingEntry, EntryFailed };
    Error error = Error::None;
    std::string message; // for the trace: what failed and why
    std::shared_ptr<void> root;

    explicit operator bool() const { return error == Error::None; }
    template <class T> std::shared_ptr<T> rootAs() const { return std::static_pointer_cast<T>(root); }
};

// Opens a module file, calls its entry point and hands back the root. Failures come back
// as a value. A loaded module stays mapped for the rest of the run: objects it made may
// outlive any handle to it.
class ModuleLoader {
public:
    static ModuleLoad load(const std::filesystem::path& file);
};

const char* toString(ModuleLoad::Error error);

} // namespace platform
