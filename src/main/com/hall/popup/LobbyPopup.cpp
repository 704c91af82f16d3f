#include "com/hall/popup/LobbyPopup.h"

#include "com/core/BaseConfig.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"

namespace com::hall::popup {

using com::core::BaseConfig;
using com::core::util::SharedAssets;

float Frame::middleX(float width) const {
    return (bg->width() - width) / 2;
}

Frame makeFrame(const std::string& closeName, const std::string& bg, const std::string& close, float bgY) {
    Frame f;
    f.panel = platform::make<platform::Sprite>();
    f.bg = com::core::util::picture(bg, 0, bgY);
    f.panel->addChild(f.bg);
    f.close = platform::make<platform::Button>(SharedAssets::texture(close));
    f.close->setName(closeName);
    f.close->setPosition(f.bg->width() - f.close->width() - Frame::kCloseRight, bgY + Frame::kCloseTop);
    f.panel->addChild(f.close);
    return f;
}

void LobbyPopup::easeInPanel(double time) {
    closing_ = false; // a kept popup opened again while it closes
    PopupBase::easeInPanel(time);
}

void LobbyPopup::easeOutPanel(double time) {
    closing_ = true;
    PopupBase::easeOutPanel(time);
}

void LobbyPopup::easeOutComplete() {
    PopupBase::easeOutComplete();
    // Only a closing ends the popup; the base hides it for any other caller too.
    if (closing_ && !kept_ && !isDisposed()) closePanel();
    closing_ = false;
}

void LobbyPopup::lobbyDimmer() {
    if (alphaBg) return;
    if (auto texture = SharedAssets::optionalTexture("popup_big_bg")) initAlphaBg(texture, 0, 0.7f);
}

void LobbyPopup::placePanel(const std::shared_ptr<platform::Sprite>& p) {
    lobbyDimmer();
    addChild(p);
    setPanel(p);
    // setPanel pivots on the middle of the panel's own size; put that middle on the stage centre.
    p->setPosition(float(BaseConfig::stageHalfWidth), float(BaseConfig::stageHalfHeight));
}

} // namespace com::hall::popup
