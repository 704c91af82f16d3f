/*
 * Loads the fixture libraries named by the TEST_MODULE macros and checks the result object. A good
 * module yields a typed root, while a failure comes back as an error code with a message and no
 * root, even when the module's entry throws.
 */
#include "platform/app/ModuleLoader.h"
#include "test_module.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

TEST(ModuleLoader, LoadsTheRootOfAGoodModule) {
    auto load = ModuleLoader::load(TEST_MODULE_GOOD);
    ASSERT_TRUE(load) << load.message;
    auto root = load.rootAs<TestRoot>();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->hello(), "hello from the module");
    // Loading again gives a fresh root from the same code.
    auto again = ModuleLoader::load(TEST_MODULE_GOOD);
    ASSERT_TRUE(again);
    // The first load still holds its root here, so differing pointers really mean two live objects
    // and not a reused address.
    EXPECT_NE(again.root, load.root);
}

TEST(ModuleLoader, ReportsEachFailureAsAValue) {
    auto junk = std::filesystem::temp_directory_path() /
                ("dravik_not_a_module_" + std::to_string(::getpid()) + ".so");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(junk) << "not a shared object";
    const std::pair<std::filesystem::path, ModuleLoad::Error> cases[] = {
        {"/nonexistent/Dravik_main.so", ModuleLoad::Error::MissingFile},
        {std::filesystem::temp_directory_path(), ModuleLoad::Error::MissingFile}, // a folder
        {junk, ModuleLoad::Error::OpenFailed},
        {TEST_MODULE_NOENTRY, ModuleLoad::Error::MissingEntry},
        {TEST_MODULE_FAILING, ModuleLoad::Error::EntryFailed},
        {TEST_MODULE_THROWING, ModuleLoad::Error::EntryFailed},
    };
    for (auto& [file, error] : cases) {
        auto load = ModuleLoader::load(file);
        EXPECT_FALSE(load) << file;
        EXPECT_EQ(load.error, error) << file << ": " << load.message;
        EXPECT_FALSE(load.root);
        EXPECT_FALSE(load.message.empty());
    }
    // The module's own text must survive inside the message; find allows the loader to put other
    // words around it.
    EXPECT_NE(ModuleLoader::load(TEST_MODULE_FAILING).message.find("no atlas"), std::string::npos);
    std::filesystem::remove(junk);
}
