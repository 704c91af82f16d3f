// A main module for tests: a root with one coloured quad that hides the launcher's start picture
// once it is on the stage.

#include "com/core/LauncherServices.h"
#include "platform/app/ModuleLoader.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

DRAVIK_MODULE_ENTRY(entry) {
    if (!entry || entry->abi != platform::kModuleAbi) return 1;
    auto root = platform::make<platform::Sprite>();
    root->setName("testModuleRoot");
    root->addChild(platform::make<platform::Quad>(300, 200, 0x3366cc));
    root->addEventListener(platform::Event::ADDED_TO_STAGE, [](platform::Event&) {
        if (auto l = com::core::LauncherServices::find()) l->hideBg();
    });
    entry->root = root;
    return 0;
}
