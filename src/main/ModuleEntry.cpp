// The one symbol the launcher looks up in Dravik_main.so.

#include "platform/app/ModuleLoader.h"

DRAVIK_MODULE_ENTRY(entry) {
    if (!entry) return 1;
    if (entry->abi != platform::kModuleAbi) {
        entry->error = "module built for loader ABI " + std::to_string(platform::kModuleAbi) +
                       ", loader has " + std::to_string(entry->abi);
        return 1;
    }
    // The root (Main) is built here once it exists; until then loading reports the gap.
    entry->error = "Dravik_main: the module's root is not built yet";
    return 2;
}
