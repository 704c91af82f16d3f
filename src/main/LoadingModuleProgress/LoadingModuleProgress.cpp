#include "LoadingModuleProgress/LoadingModuleProgress.h"

#include "com/core/ModuleControl.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"
#include "platform/display/Bitmap.h"
#include "platform/io/Files.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace LoadingModuleProgress {

using platform::Juggler;

namespace {
const char* kLoadingFolder = "assets/Dravik_main/assets/loading/";
}

std::shared_ptr<platform::Texture> LoadingModuleProgress::picture(const char* file) {
    auto path = platform::Files::locate(std::string(kLoadingFolder) + file);
    if (!path) return nullptr;
    auto bmp = platform::Bitmap::load(path->string());
    return bmp ? bmp->toTexture(true) : nullptr;
}

LoadingModuleProgress::LoadingModuleProgress() {
    setName("loadingModuleProgress");
    loading_bg_start = com::core::ModuleControl::getInstance().getAppStart();
    if (loading_bg_start) {
        width_ = loading_bg_start->width();
        height_ = loading_bg_start->height();
    }
    backdrop_ = platform::make<platform::Quad>(width_, height_, 0x000000);
    addChild(backdrop_);
    // Needs the backdrop in place as child 0, because the picture is inserted at index 1.
    updateLoadBg();

    box_ = platform::make<platform::Image>(picture("main_loading_box.png"));
    track_ = platform::make<platform::Image>(picture("main_loading_progressbg.png"));
    fill_ = platform::make<platform::Image>(picture("main_loading_progress.png"));
    box_->setPosition(std::floor((width_ - box_->width()) / 2), 740);
    track_->setPosition(std::floor((width_ - track_->width()) / 2), 750);
    fill_->setPosition(track_->x(), track_->y() - 1.5f);
    addChild(box_);
    addChild(track_);
    addChild(fill_);
    // The bar's full length in whole pixels; 0 when the fill has no width.
    totalWidth_ = std::uint32_t(std::max(0.0f, std::floor(fill_->width())));
    // A mask outside the display list clips in the fill's own coordinates.
    mask_ = platform::make<platform::Quad>(0, std::max(1.0f, fill_->height()));
    fill_->setMask(mask_);

    platform::TextFormat f("Verdana", 30, 0xFFFFFF);
    text_ = platform::make<platform::TextField>(240, 44, "", f);
    text_->setTouchable(false);
    text_->setName("loadingText");
    // Centred over the fill, or over the whole width without one: a fill 1000 wide at x 460 puts
    // the 240-wide text at 460 + 380 = 840.
    float fillW = fill_->width() > 0 ? fill_->width() : width_;
    float fillX = fill_->width() > 0 ? fill_->x() : 0;
    text_->setPosition(std::floor(fillX + (fillW - 240) / 2), fill_->y() - 55);
    addChild(text_);
    // Comes last, as it writes to both the mask and the text.
    resetProgress();
}

void LoadingModuleProgress::updateLoadBg() {
    if (bg_) bg_->removeFromParent(true);
    bg_.reset();
    // Every loading kind (PlayerDataBase::loadBgType: 1 first start, 2 login, log out or leaving
    // a table, 3 entering a table) shows the start picture.
    if (!loading_bg_start) return;
    bg_ = platform::make<platform::Image>(loading_bg_start);
    bg_->setSmoothing(true);
    addChildAt(bg_, 1); // above the backdrop, below the bar
}

void LoadingModuleProgress::setShown(float ratio) {
    shown_ = ratio;
    if (mask_) mask_->setWidth(shown_ * float(totalWidth_));
    showText();
}

void LoadingModuleProgress::showText() {
    // The text follows the bar as drawn (mask width / full width); without a fill picture the
    // drawn ratio itself counts, so a zero width never divides.
    double pct = std::floor(double(shown_) * 100 + 1e-4);
    // The 1e-4 makes up for float rounding: 0.29 as a float times 100 is about 28.9999992, which
    // floor alone would turn into 28.
    pct = std::clamp(pct, 0.0, 100.0);
    text_->setText("Loading..." + std::to_string(int(pct)) + "%");
}

bool LoadingModuleProgress::hidePending() const {
    return hide_ && hide_->pending();
}

void LoadingModuleProgress::resetProgress(double value) {
    // The tween goes first, or its next step would overwrite the value set here.
    Juggler::killTweensEverywhere(mask_.get());
    if (hide_) hide_->cancel();
    hide_.reset();
    double v = value == -1 ? 0 : value;
    // NaN would pass through the clamp and infinity would read as full; both count as 0.
    if (!std::isfinite(v)) v = 0;
    currentPross_ = std::clamp(v, 0.0, 1.0);
    setShown(float(currentPross_));
}

void LoadingModuleProgress::updateProgress(double value) {
    Juggler::killTweensEverywhere(mask_.get());
    if (hide_) hide_->cancel();
    hide_.reset();
    if (!std::isfinite(value)) value = 0;
    currentPross_ = std::clamp(value, 0.0, 1.0);
    float target = totalWidth_ > 0
                       ? std::floor(float(totalWidth_) * float(currentPross_)) / float(totalWidth_)
                       : float(currentPross_);
    auto me = self<LoadingModuleProgress>();
    auto t = Juggler::main().tween(mask_, BAR_SECONDS);
    t->to(
        "progress",
        [w = std::weak_ptr(me)] {
            auto m = w.lock();
            return m ? m->shown_ : 0.0f;
        },
        [w = std::weak_ptr(me)](float v) {
            if (auto m = w.lock()) m->setShown(v);
        },
        target);
    bool full = currentPross_ >= 1;
    t->onComplete(platform::weakCall(me, [full](LoadingModuleProgress& m) {
        if (!full) return;
        Juggler::killTweensEverywhere(m.mask_.get());
        m.text_->setText("Loading...100%");
        m.hide_ = Juggler::main().delayCall(platform::weakCall(m.self<LoadingModuleProgress>(),
                                                               [](LoadingModuleProgress& l) {
                                                                   l.hide_.reset();
                                                                   l.setVisible(false);
                                                                   platform::trace(HIDDEN);
                                                               }),
                                            HIDE_DELAY);
    }));
}

void LoadingModuleProgress::dispose() {
    // Tween and timer are stopped before the sprite is disposed, so neither acts on it afterwards.
    Juggler::killTweensEverywhere(mask_.get());
    if (hide_) hide_->cancel();
    hide_.reset();
    if (fill_) fill_->setMask(nullptr);
    Sprite::dispose();
}

} // namespace LoadingModuleProgress
