/*
 * Lays out the index tab as three rows, each a picture label with a control beside it: two volume
 * sliders and the guide button. The sliders start at the volumes in BaseConfig and report their
 * positions to the tab's control through callbacks that hold it weakly.
 */
#include "com/hall/setPanel/view/SetPanelIndex.h"

#include "com/component/Slider.h"
#include "com/core/BaseConfig.h"
#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/hall/setPanel/control/SetPanelIndexControl.h"
#include "com/hall/setPanel/view/DetachControl.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"

#include <cmath>

namespace com::hall::setPanel::view {

using com::core::BaseConfig;
using com::core::util::label;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
// Left edges of the two columns; the rows are given by their centres, so pieces of different
// heights line up.
constexpr float kLabelX = 150, kControlX = 450;
constexpr float kRowY[3] = {130, 290, 450}; // row centres

// The height is known only from the picture, so it is added at y 0 and then moved. In the row at
// 130 a picture 45 high gets floor(107.5) = 107, a whole pixel.
void label(platform::Sprite& tab, const char* texture, float centreY) {
    auto img = tab.add(picture(texture, kLabelX, 0));
    img->setY(std::floor(centreY - img->height() / 2));
}

std::shared_ptr<com::component::Slider> slider(const char* name, const char* knob, std::uint32_t volume,
                                               float centreY) {
    auto s = platform::make<com::component::Slider>();
    s->setName(name);
    s->init(SharedAssets::texture("set_volume_bg"), SharedAssets::texture("set_volume_progress"),
            SharedAssets::texture("set_volume_drag"), double(volume));
    // The knob gets its name only if init() has left one there.
    if (s->topI) s->topI->setName(knob);
    // A fixed 13 above the centre, whatever the slider's height: the rows at 130 and 290 give 117
    // and 277.
    s->setPosition(kControlX, std::floor(centreY - 13));
    return s;
}
} // namespace

std::shared_ptr<SetPanelIndex> SetPanelIndex::create(std::weak_ptr<SetPanel> owner) {
    auto tab = platform::make<SetPanelIndex>();
    tab->setName("setPanelIndex");
    // Set before build(), so that the control made there finds the owner in place.
    tab->owner = std::move(owner);
    tab->build();
    return tab;
}

void SetPanelIndex::build() {
    label(*this, "set_volume", kRowY[0]);
    gameSoundSlider = slider("gameSoundSlider", "gameSoundKnob", BaseConfig::gameSoundVolume, kRowY[0]);
    addChild(gameSoundSlider);
    label(*this, "set_music", kRowY[1]);
    bgMusicSlider = slider("bgMusicSlider", "bgMusicKnob", BaseConfig::bgMusicVolume, kRowY[1]);
    addChild(bgMusicSlider);
    label(*this, "set_guide", kRowY[2]);
    newPlayerGuideB = platform::make<platform::Button>(SharedAssets::texture("set_goBtn_up"),
                                                       SharedAssets::texture("set_goBtn_down"));
    newPlayerGuideB->setName("newPlayerGuideB");
    newPlayerGuideB->setPosition(kControlX, std::floor(kRowY[2] - newPlayerGuideB->height() / 2));
    addChild(newPlayerGuideB);

    // Made after both sliders and the button, so that listen() meets a complete tab.
    control_ = std::make_shared<control::SetPanelIndexControl>(self<SetPanelIndex>());
    control_->listen();
    // Move and end only: a touch-down alone stores nothing.
    std::weak_ptr<control::SetPanelIndexControl> c = control_;
    // The sliders keep these callbacks, so a strong pointer here would hold the control for as
    // long as they live. Once the control is gone, lock() gives null and a late move does nothing.
    auto sound = [c](double position) {
        if (auto ctl = c.lock()) ctl->gameSoundChanged(position);
    };
    auto music = [c](double position) {
        if (auto ctl = c.lock()) ctl->bgMusicChanged(position);
    };
    // The same callback serves both events: a drag reports each move, and the end reports the
    // final position once more.
    gameSoundSlider->touchMoveCallBack(sound);
    gameSoundSlider->touchEndCallBack(sound);
    bgMusicSlider->touchMoveCallBack(music);
    bgMusicSlider->touchEndCallBack(music);
}

void SetPanelIndex::dispose() {
    auto keep = self();
    // Detached while the slider and button fields are still set; they are emptied only afterwards.
    detachControl(control_);
    gameSoundSlider.reset();
    bgMusicSlider.reset();
    newPlayerGuideB.reset();
    Sprite::dispose();
}

} // namespace com::hall::setPanel::view
