// The one symbol the launcher looks up in Dravik_main.so: builds the entry object and hands it
// back as the module's root, for the launcher to put on its overlay stage.

#include "Dravik_main.h"
#include "com/hall/HallPopups.h"
#include "com/hall/main/HallMain.h"
#include "com/login/LoginMain.h"
#include "com/teenpatti/TeenpattiMain.h"
#include "com/teenpatti/control/GameSceneControl.h"
#include "platform/app/ModuleLoader.h"

DRAVIK_MODULE_ENTRY(entry) {
    if (!entry) return 1;
    if (entry->abi != platform::kModuleAbi) {
        entry->error = "module built for loader ABI " + std::to_string(platform::kModuleAbi) +
                       ", loader has " + std::to_string(entry->abi);
        return 1;
    }
    com::login::LoginMain::registerScene();
    com::hall::main::HallMain::registerScene();
    com::hall::registerPopups();
    com::teenpatti::TeenpattiMain::registerScene();
    // The table screen asks these for its controller and its connection.
    com::teenpatti::control::GameSceneControl::registerTable();
    std::shared_ptr<platform::DisplayObject> root = Dravik_main::create();
    entry->root = root;
    return 0;
}
