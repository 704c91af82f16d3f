/*
 * Supplies a placeholder scene for scene keys that have no factory. Registration stores a factory
 * per missing key, and running it makes the scene and then calls build, which puts up a backdrop
 * and two lines of text at once and asks the root to load the picture that is slipped in behind
 * the text later.
 */
#include "com/control/StandInScene.h"

#include "Main.h"
#include "com/control/MainControl.h"
#include "com/core/ModuleControl.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/TextFormatStyle.h"
#include "platform/app/Weak.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"

namespace com::control {

using com::core::ModuleControl;
using com::core::util::SharedAssets;
using com::core::util::TextFormatStyle;

StandInScene::StandInScene(std::string key) : key_(std::move(key)) {
    setName("standInScene");
}

void StandInScene::registerMissing() {
    for (const auto* key :
         {ModuleControl::MODULE_LOGIN, ModuleControl::MODULE_HALL, ModuleControl::MODULE_DRAVIK_TEENPATTI}) {
        std::string k = key;
        // Keeps a real scene's factory from being overwritten, so real scenes registered earlier
        // win, and a repeated call changes nothing.
        if (MainControl::hasScene(k)) continue;
        // The key is captured by value because the factory runs long after this loop's string is
        // gone.
        MainControl::registerScene(k, [k] {
            auto scene = platform::make<StandInScene>(k);
            scene->build();
            return scene;
        });
    }
}

void StandInScene::build() {
    // A dark backdrop at once; the picture follows when the login atlas is there.
    addChild(platform::make<platform::Quad>(1440, 900, 0x1A0A10));
    auto title = platform::make<platform::TextField>(1440, 120, "Teen Patti",
                                                     TextFormatStyle::format_38_ffffff("center", "center"));
    // The title box spans 330 to 450, so the note below starts exactly where it ends.
    title->setY(330);
    const char* what = key_ == ModuleControl::MODULE_LOGIN  ? "The login screen"
                       : key_ == ModuleControl::MODULE_HALL ? "The lobby"
                                                            : "The table";
    auto note =
        platform::make<platform::TextField>(1440, 80, std::string(what) + " is not part of this build yet.",
                                            TextFormatStyle::format_26_ffffff("center", "center"));
    note->setY(450);
    addChild(title);
    addChild(note);
    auto root = Main::instance();
    // Without a root there is no loader, and the scene stays as backdrop and text.
    if (!root) return;
    auto me = self<StandInScene>();
    // The callback is bound weakly, so a pending load does not keep a replaced scene alive. Index
    // 1 puts the picture over the backdrop at 0 and under the title and note.
    root->loadOnMarker("login_bg", {{"login", {"login"}}}, platform::weakCall(me, [](StandInScene& s) {
                           if (auto bg = SharedAssets::texture("login_bg")) {
                               auto image = platform::make<platform::Image>(bg);
                               image->setTouchable(false);
                               s.addChildAt(image, 1);
                           }
                       }));
}

} // namespace com::control
