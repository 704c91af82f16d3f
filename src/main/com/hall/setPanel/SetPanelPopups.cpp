/*
 * Ties two popup keys to functions that create the panels, so code that opens a popup by key needs
 * no knowledge of the panel classes; nothing is created until a registered function runs.
 */
#include "com/hall/setPanel/SetPanelPopups.h"

#include "com/hall/control/HallHooks.h"
#include "com/hall/setPanel/view/NewGuidePanel.h"
#include "com/hall/setPanel/view/SetPanel.h"

namespace com::hall::setPanel {

using com::hall::control::HallHooks;
using com::hall::control::PopupArgs;

void registerPopups() {
    HallHooks::registerPopup("set", [](const PopupArgs& args) -> std::shared_ptr<platform::DisplayObject> {
        return view::SetPanel::create(args.menu);
    });
    HallHooks::registerPopup("newGuide", [](const PopupArgs&) -> std::shared_ptr<platform::DisplayObject> {
        return view::NewGuidePanel::create();
    });
}

} // namespace com::hall::setPanel
