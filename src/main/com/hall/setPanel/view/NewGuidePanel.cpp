#include "com/hall/setPanel/view/NewGuidePanel.h"

#include "Main.h"
#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/util/SharedAssets.h"
#include "com/hall/setPanel/control/NewGuidePanelControl.h"
#include "com/hall/setPanel/view/DetachControl.h"
#include "com/hall/setPanel/view/NewGuideScene1.h"
#include "com/hall/setPanel/view/NewGuideScene2.h"
#include "platform/assets/AssetManager.h"
#include "platform/io/Files.h"

namespace com::hall::setPanel::view {

using com::core::FlurryType;
using com::core::util::SharedAssets;

std::shared_ptr<NewGuidePanel> NewGuidePanel::create() {
    auto guide = platform::make<NewGuidePanel>();
    guide->setName("newGuidePanel");
    guide->start();
    // start can give up before it returns, for instance when Main or its assets are not there.
    if (guide->isDisposed()) return nullptr;
    return guide;
}

void NewGuidePanel::start() {
    com::core::ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT,
                                                   FlurryType::FLURRY_NEWGUIDEACTIVITY);
    auto root = Main::instance();
    if (!root || !root->asset) {
        removeSelf();
        return;
    }
    std::vector<Main::AtlasGroup> groups = {{"hall", {ATLASES[0], ATLASES[1]}}};
    // The PK mark of step 6 is the table's own picture: its atlas comes along (the table's
    // later load skips it), but only with the guide's own, so that it never stands in for them.
    if (!SharedAssets::hasTexture("game_choose") &&
        platform::Files::locate("assets/Dravik_main/assets/textures/hall/hall_newbie1.png"))
        groups.push_back({"teenpatti", {"desk2"}});
    root->loadOnMarker(
        self<NewGuidePanel>(), MARKER, groups, [](NewGuidePanel& g) { g.build(); },
        [](NewGuidePanel& g) { g.removeSelf(); });
}

void NewGuidePanel::build() {
    // Both scenes are tested, as scene 1's pointer is empty again after the handover.
    if (newguideScene1 || newguideScene2) return;
    newguideScene1 = NewGuideScene1::create();
    addChild(newguideScene1);
    control_ = std::make_shared<control::NewGuidePanelControl>(self<NewGuidePanel>());
    control_->start();
}

void NewGuidePanel::showNewguideScene2() {
    // The request comes out of scene 1, which is disposed here; keep holds the guide until the new
    // scene is in.
    auto keep = self();
    if (newguideScene1) {
        auto old = std::move(newguideScene1);
        old->removeFromParent(true);
    }
    newguideScene2 = NewGuideScene2::create();
    addChild(newguideScene2);
}

void NewGuidePanel::removeSelf() {
    // Leaving the layer may drop the last owner, and dispose still has to run.
    auto keep = self();
    removeFromParent();
    dispose();
}

// The object itself counts too, the nearest guide up the chain wins, and a null start gives null.
std::shared_ptr<NewGuidePanel> NewGuidePanel::of(platform::DisplayObject* inside) {
    for (platform::DisplayObject* o = inside; o; o = o->parent())
        if (auto* guide = dynamic_cast<NewGuidePanel*>(o)) return guide->self<NewGuidePanel>();
    return nullptr;
}

void NewGuidePanel::dispose() {
    auto keep = self();
    detachControl(control_);
    newguideScene1.reset();
    newguideScene2.reset();
    Sprite::dispose();
    // A player meets the guide once (or again from the settings, behind the loading screen): its
    // two pages, 32 MiB decoded, go with it. The table's page it brought along stays.
    if (auto root = Main::instance(); root && root->asset)
        for (const char* atlas : ATLASES)
            root->asset->release(atlas);
}

} // namespace com::hall::setPanel::view
