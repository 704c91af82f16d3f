/*
 * Supplies the closing behaviour of lobby popups and the small makers for their pictures, buttons,
 * texts and scroll bars. easeOutPanel() marks the popup as closing, and easeOutComplete() acts on
 * that mark to end it. The makers get their textures by name through texture().
 */
#include "com/hall/sigin/PopupParts.h"

#include "Main.h"
#include "com/component/PanelScrollV.h"
#include "com/core/BaseConfig.h"

namespace com::hall::sigin {

using com::core::BaseConfig;

void LobbyPopup::easeOutPanel(double time) {
    // Set before the base starts the animation, so the mark is there however soon
    // easeOutComplete() follows.
    closing_ = true;
    PopupBase::easeOutPanel(time);
}

// The base goes first and may already have disposed the popup, hence the second check before
// closePanel().
void LobbyPopup::easeOutComplete() {
    PopupBase::easeOutComplete();
    // Only a closing ends the popup; the base hides it for any other caller too.
    if (closing_ && !isDisposed()) closePanel();
}

void LobbyPopup::lobbyDimmer() {
    initAlphaBg(texture("popup_big_bg"), 0, 0.7f);
}

void LobbyPopup::placePanel(const std::shared_ptr<platform::Sprite>& p) {
    addChild(p);
    setPanel(p);
    // setPanel pivots on the middle of the panel's own size; put that middle on the stage centre.
    p->setPosition(float(BaseConfig::stageHalfWidth), float(BaseConfig::stageHalfHeight));
}

std::shared_ptr<platform::Sprite> popupFrame(std::shared_ptr<platform::Button>& close,
                                             const std::string& closeName) {
    auto p = platform::make<platform::Sprite>();
    p->addChild(picture("popup_bg"));
    // The x works out as 1120 - 80 - 10 = 1030. The button goes in after the background, so it is
    // drawn above it.
    close = button("popup_close", {}, 1120 - 80 - 10, 5);
    close->setName(closeName);
    p->addChild(close);
    return p;
}

std::shared_ptr<platform::Texture> texture(const std::string& name) {
    return Main::texture(name);
}

std::shared_ptr<platform::Image> picture(const std::string& name, float x, float y) {
    auto img = platform::make<platform::Image>(texture(name));
    img->setPosition(x, y);
    // Lets a tap pass through to a button lying underneath, which layered cards such as SigninItem
    // depend on.
    img->setTouchable(false);
    return img;
}

std::shared_ptr<platform::Button> button(const std::string& up, const std::string& down, float x, float y) {
    auto upT = texture(up);
    auto b = platform::make<platform::Button>(upT, down.empty() ? upT : texture(down), upT);
    b->setPosition(x, y);
    return b;
}

std::shared_ptr<platform::Button> tabButton(const std::string& up, const std::string& down, float x,
                                            float y) {
    auto upT = texture(up), downT = texture(down);
    // The last texture is the disabled one: a selected tab is a disabled button showing its down
    // picture, and full alpha keeps it from looking faded.
    auto b = platform::make<platform::Button>(upT, downT, upT, downT);
    b->setAlphaWhenDisabled(1);
    b->setPosition(x, y);
    return b;
}

std::shared_ptr<platform::TextField> label(float width, float height, const std::string& text,
                                           const platform::TextFormat& format, float x, float y) {
    auto t = platform::make<platform::TextField>(width, height, text, format);
    t->setPosition(x, y);
    t->setTouchable(false);
    return t;
}

void listSlider(com::component::PanelScrollV& list, const std::string& slide, float slideWidth,
                float slideHeight) {
    auto slideImage = platform::make<platform::Image>(texture(slide));
    // Width and height are handled separately; a value of 0 keeps the picture's own size in that
    // direction.
    if (slideWidth > 0) slideImage->setWidth(slideWidth);
    if (slideHeight > 0) slideImage->setHeight(slideHeight);
    auto bar = platform::make<platform::Image>(texture("defaultWhite"));
    // As wide as the slide, so the two share one column at the window's right edge.
    bar->setWidth(slideImage->width());
    // The height is read once, so a later change of the list's window does not resize the track.
    bar->setHeight(float(list.panelHeight));
    list.setSlider(bar, slideImage);
}

} // namespace com::hall::sigin
