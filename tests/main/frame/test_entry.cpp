#include "FrameFixture.h"

#include "platform/app/ModuleLoader.h"

using namespace frame_test;

// The module file hands back its entry object as the root the launcher puts on its overlay.
TEST(ModuleFile, EntryPointHandsBackTheEntryObject) {
    auto file = buildDir() / "lib" / "Dravik_main.so";
    ASSERT_TRUE(fs::exists(file)) << file;
    auto load = platform::ModuleLoader::load(file);
    ASSERT_TRUE(load) << load.message;
    auto root = load.rootAs<platform::DisplayObject>();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "Dravik_main");
    EXPECT_FALSE(root->stage()); // it starts only once placed on a stage
}
