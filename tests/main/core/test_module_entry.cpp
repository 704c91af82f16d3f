#include "platform/app/ModuleLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The module file exports its entry under the loader's name and checks the loader's ABI.
TEST(ModuleEntry, DravikMainExportsTheLoadersEntryPoint) {
    const char* build = std::getenv("DRAVIK_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    auto file = std::filesystem::path(build) / "lib" / "Dravik_main.so";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    auto load = platform::ModuleLoader::load(file);
    // Until the root is wired in, the entry answers and reports that it has no root.
    EXPECT_NE(load.error, platform::ModuleLoad::Error::MissingEntry) << load.message;
    EXPECT_NE(load.error, platform::ModuleLoad::Error::OpenFailed) << load.message;
}
