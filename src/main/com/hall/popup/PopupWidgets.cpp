/*
 * Small factories that look up textures by name and return buttons, tabs and labels ready to be
 * added to a popup, plus one function that fits a scroll bar to an existing list. They keep no
 * state, so the caller owns what it gets and wires the touches itself, for instance with
 * onTriggered.
 */
#include "com/hall/popup/PopupWidgets.h"

#include "com/component/PanelScrollV.h"
#include "com/core/util/Labels.h"
#include "com/core/util/SharedAssets.h"
#include "platform/display/Image.h"

namespace com::hall::popup {

using com::core::util::SharedAssets;

std::shared_ptr<platform::Button> button(const std::string& up, const std::string& down, float x, float y) {
    auto upT = SharedAssets::texture(up);
    auto b = platform::make<platform::Button>(upT, down.empty() ? upT : SharedAssets::texture(down), upT);
    b->setPosition(x, y);
    return b;
}

std::shared_ptr<platform::Button> labelledButton(const std::string& texture, const std::string& text,
                                                 const platform::TextFormat& format) {
    auto b = platform::make<platform::Button>(SharedAssets::texture(texture));
    // The label is as large as the button, so the format's alignment works against the whole face;
    // as a child it moves with the button.
    b->addChild(com::core::util::label(b->width(), b->height(), text, format));
    return b;
}

std::shared_ptr<platform::Button> tabButton(const std::string& up, const std::string& down, float x,
                                            float y) {
    auto upT = SharedAssets::texture(up), downT = SharedAssets::texture(down);
    // The fourth texture is the disabled look, so disabling the tab is enough to show it as
    // selected.
    auto b = platform::make<platform::Button>(upT, downT, upT, downT);
    b->setAlphaWhenDisabled(1);
    b->setPosition(x, y);
    return b;
}

std::shared_ptr<com::component::RichButton> groupTab(const std::string& name, const std::string& up,
                                                     const std::string& selected) {
    auto upT = SharedAssets::texture(up);
    auto tab = platform::make<com::component::RichButton>(upT, upT, SharedAssets::texture(selected));
    tab->setName(name);
    return tab;
}

void listSlider(com::component::PanelScrollV& list, const std::string& slide, float slideWidth,
                float slideHeight) {
    auto slideImage = platform::make<platform::Image>(SharedAssets::texture(slide));
    // A size of 0 or less keeps the picture's own, side by side: 20 and 0 give a slide 20 wide at
    // its own height. This must precede the bar, which copies the final width.
    if (slideWidth > 0) slideImage->setWidth(slideWidth);
    if (slideHeight > 0) slideImage->setHeight(slideHeight);
    auto bar = platform::make<platform::Image>(SharedAssets::texture("defaultWhite"));
    // As wide as the slide, so the two share one column at the window's right edge.
    bar->setWidth(slideImage->width());
    // The height is read once, here; this function does not follow later changes of panelHeight.
    bar->setHeight(float(list.panelHeight));
    list.setSlider(bar, slideImage);
}

} // namespace com::hall::popup
