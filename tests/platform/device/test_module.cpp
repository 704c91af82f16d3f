/*
 * Builds one fixture library per MODULE_KIND value, and each kind ends the load differently: a
 * filled root, an error text with a nonzero code, an exception, or an exported function that is
 * not the entry.
 */
#include "test_module.h"
#include "platform/app/ModuleLoader.h"

#include <memory>
#include <stdexcept>

namespace {
struct Root : TestRoot {
    std::string hello() const override { return "hello from the module"; }
};
} // namespace

#if defined(MODULE_KIND_good)
DRAVIK_MODULE_ENTRY(entry) {
    // Compared before the root is made, because a C++ object can only cross the library boundary
    // when both sides agree on its layout.
    if (entry->abi != platform::kModuleAbi) {
        entry->error = "built for another loader";
        return 2;
    }
    entry->root = std::shared_ptr<TestRoot>(std::make_shared<Root>());
    return 0;
}
#elif defined(MODULE_KIND_failing)
DRAVIK_MODULE_ENTRY(entry) {
    entry->error = "no atlas";
    return 3;
}
#elif defined(MODULE_KIND_throwing)
DRAVIK_MODULE_ENTRY(entry) {
    throw std::runtime_error("boom");
}
#else
extern "C" __attribute__((visibility("default"))) int some_other_function() {
    return 1;
}
#endif
