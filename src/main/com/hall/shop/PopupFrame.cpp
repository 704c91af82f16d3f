/*
 * Builds the parts that the list popups share and runs their life cycle. ListPopup takes its panel
 * and close button from PopupFrame, then open() registers, centres and eases in the panel. Lists
 * are swapped with newList(), filled by the caller and laid out by initList(). Closing ends in
 * closePanel(), and dispose() removes the current list before the base class cleans up.
 */
#include "com/hall/shop/PopupFrame.h"

#include "Main.h"
#include "com/component/PopupBase.h"
#include "com/core/BaseConfig.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Weak.h"
#include "platform/assets/AssetManager.h"

namespace com::hall::shop {

using com::core::BaseConfig;

PopupFrame PopupFrame::make() {
    PopupFrame f;
    f.panel = platform::make<platform::Sprite>();
    f.bg = platform::make<platform::Image>(Main::texture("popup_bg"));
    f.bg->setTouchable(false);
    f.panel->addChild(f.bg);
    f.backB = platform::make<platform::Button>(Main::texture("popup_close"));
    f.backB->setName("backB");
    // Half over the corner, as a badge.
    f.backB->setPosition(f.bg->width() - f.backB->width() * 0.75f, -f.backB->height() * 0.25f);
    // Added after the picture, so the button is drawn over it and gets the touch where the two
    // overlap.
    f.panel->addChild(f.backB);
    return f;
}

// A panel's position is where its pivot lands, so adding the pivot cancels it out and only the
// picture counts. With a half stage width of 640, a picture 1120 wide and a pivot at 570, x is 650
// and the picture's left edge lies at 650 - 570 = 80, which is 640 - 560.
void PopupFrame::centre() const {
    panel->setPosition(float(BaseConfig::stageHalfWidth) + panel->pivotX() - bg->width() / 2,
                       float(BaseConfig::stageHalfHeight) + panel->pivotY() - bg->height() / 2);
}

// On a picture 1120 wide, something 1000 wide goes to x 60. A width beyond the picture's gives a
// negative x.
float PopupFrame::middleX(float width) const {
    return (bg->width() - width) / 2;
}

std::shared_ptr<com::component::PanelScrollV> PopupFrame::addList(int showMaxCount,
                                                                  const std::string& slide) const {
    // Rows are 960 wide; the window holds them, a gap and the bar, centred under the tabs and
    // inside the picture's inner well, so no row reaches over the well's rim.
    auto list = makeRowList(1000, LIST_BOTTOM - LIST_TOP, showMaxCount, slide);
    list->setPosition(middleX(1000), LIST_TOP);
    panel->addChild(list);
    return list;
}

std::shared_ptr<com::component::RichButton> makeTab(const std::string& name, const std::string& up,
                                                    const std::string& selected) {
    auto upT = Main::texture(up);
    auto tab = platform::make<com::component::RichButton>(upT, upT, Main::texture(selected));
    tab->setName(name);
    return tab;
}

// Returns the list empty and without a parent: the caller positions it, adds its rows and then
// calls init() on it.
std::shared_ptr<com::component::PanelScrollV> makeRowList(float width, float height, int showMaxCount,
                                                          const std::string& slide, float rowGap) {
    auto list = platform::make<com::component::PanelScrollV>();
    list->panelWidth = width;
    list->panelHeight = height;
    list->panelSpacingHeight = rowGap;
    list->setShowMaxCount(showMaxCount);
    auto slideT = Main::texture(slide);
    auto bar = platform::make<platform::Image>(Main::texture("defaultWhite"));
    // Without a slide texture the bar keeps its own width.
    if (slideT) bar->setWidth(float(slideT->width()));
    bar->setHeight(height);
    list->setSlider(bar, platform::make<platform::Button>(slideT, slideT));
    return list;
}

std::shared_ptr<platform::TextField> makeText(float width, float height, const std::string& text,
                                              const platform::TextFormat& format) {
    auto t = platform::make<platform::TextField>(width, height, text, format);
    t->setTouchable(false);
    return t;
}

// Also null while there is no Main instance or asset manager, so callers must test the result
// before using its size.
std::shared_ptr<platform::Image> makePicture(const std::string& texture) {
    auto root = Main::instance();
    if (!root || !root->asset || !root->asset->hasTexture(texture)) return nullptr;
    auto img = platform::make<platform::Image>(root->asset->texture(texture));
    img->setTouchable(false);
    return img;
}

std::shared_ptr<platform::Button> makeLabelledButton(const std::string& texture, const std::string& label,
                                                     const platform::TextFormat& format) {
    auto b = platform::make<platform::Button>(Main::texture(texture));
    b->addChild(makeText(b->width(), b->height(), label, format));
    return b;
}

} // namespace com::hall::shop

namespace com::hall::shop {

void closeUnbuilt(com::component::PopupBase& popup) {
    // The call holds the popup weakly, so nothing happens if it is gone before the delay has run.
    platform::Juggler::main().delayCall(
        platform::weakCall(popup.self<com::component::PopupBase>(),
                           [](com::component::PopupBase& p) { p.closePanel(); }),
        0);
}

void ListPopup::makeFrame() {
    frame_ = PopupFrame::make();
    backB = frame_.backB;
}

// setPanel() has to come before centre(), which reads the pivot that the registration sets.
void ListPopup::open() {
    addChild(frame_.panel);
    setPanel(frame_.panel);
    frame_.centre();
    // Weak, because the popup stores this callback itself; a strong reference would make it keep
    // itself alive.
    easeOutCompleteF = platform::weakCall(self<ListPopup>(), [](ListPopup& p) { p.closePanel(); });
    easeInPanel();
}

void ListPopup::newList(int showMaxCount, const std::string& slide) {
    removeScroll();
    scroll = frame_.addList(showMaxCount, slide);
}

void ListPopup::initList() {
    if (!scroll) return;
    scroll->init();
    if (scroll->getItemsLength() == 0 && scroll->background()) scroll->background()->setAlpha(0);
}

// Takes the list off the panel, disposes it and clears the pointer, so a second call does nothing
// and dispose() may call it at any time.
void ListPopup::removeScroll() {
    if (!scroll) return;
    scroll->removeFromParent(true);
    scroll.reset();
}

void ListPopup::dispose() {
    auto keep = self();
    removeScroll();
    PopupBase::dispose();
}

// The search starts at the parent, so a list passed in does not find itself, and the nearest
// enclosing list wins. The pointer does not own the list and is good only while the object stays
// inside it.
com::component::PanelScrollV* scrollingListOf(const platform::DisplayObject& object) {
    for (auto* p = object.parent(); p; p = p->parent())
        if (auto* list = dynamic_cast<com::component::PanelScrollV*>(p)) return list;
    return nullptr;
}

} // namespace com::hall::shop
