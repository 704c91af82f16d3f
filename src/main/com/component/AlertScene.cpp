/*
 * Draws the message box and runs its buttons. The scene holds the pictures and text; a control it
 * owns runs the callbacks and starts the closing. The calls go initView(), initBtns(), then the
 * control's show(), since buttons are placed against the box and the control listens only to
 * buttons that exist when it is wired. The control points back to the scene with a plain pointer,
 * which the scene clears on disposal and on destruction.
 */
#include "com/component/AlertScene.h"

#include "com/core/BaseConfig.h"
#include "com/core/util/InstanceSlot.h"
#include "com/core/util/SharedAssets.h"
#include "platform/app/Weak.h"
#include "platform/render/Texture.h"

namespace com::component {

using com::core::BaseConfig;
using com::core::util::SharedAssets;

namespace {
using Instance = com::core::util::InstanceSlot<AlertSceneControl>;
} // namespace

AlertScene::AlertScene(std::function<void()> ok, std::function<void()> cancel)
    : okFun(std::move(ok)), cancelFun(std::move(cancel)) {}

AlertScene::~AlertScene() {
    // Covers an alert destroyed without dispose(); after dispose() the control is already gone
    // from here.
    if (control_) control_->detach();
}

// Ignores the texture, colour and grid arguments and uses the shared black picture. alpha goes to
// the picture and layerAlpha to the layer around it, so with the defaults of 1 and 0 the dimmer
// starts invisible.
void AlertScene::initAlphaBg(std::shared_ptr<platform::Texture>, std::uint32_t, float alpha, float layerAlpha,
                             std::optional<platform::Rect>) {
    ensureDimmerLayer();
    if (!alphaBg) {
        auto img = platform::make<platform::Image>(SharedAssets::texture("defaultBlackBg"));
        img->setScale9Grid(platform::Rect{20, 20, 10, 10});
        alphaBg = img;
    }
    alphaBg->setWidth(float(BaseConfig::stageWidth));
    alphaBg->setHeight(float(BaseConfig::stageHeight));
    alphaBg->setAlpha(alpha);
    alphaBgSprite->addChild(alphaBg);
    alphaBgSprite->setAlpha(layerAlpha);
}

void AlertScene::initView() {
    initAlphaBg();
    panelS = platform::make<platform::Sprite>();
    initBgI();
    panelS->setPosition(float(BaseConfig::stageHalfWidth), float(BaseConfig::stageHalfHeight));
    addChild(panelS);
    setPanel(panelS);
}

void AlertScene::initBgI() {
    auto tex = SharedAssets::texture("pop_up_box_bg");
    bgI = platform::make<platform::Image>(tex);
    // The box stretches over its whole width, and vertically only in rows 60 to 70.
    bgI->setScale9Grid(platform::Rect{0, 60, tex ? tex->width() : 0, 10});
    bgI->setWidth(BOX_WIDTH);
    bgI->setHeight(BOX_HEIGHT);
    panelS->addChild(bgI);
}

void AlertScene::initOkB() {
    okB = platform::make<platform::Button>(SharedAssets::texture("confirebtn_up"),
                                           SharedAssets::texture("confirebtn_down"));
    okB->setName("alertOk");
}

void AlertScene::initCancelB() {
    cancelB = platform::make<platform::Button>(SharedAssets::texture("cancelbtn_up"),
                                               SharedAssets::texture("cancelbtn_down"));
    cancelB->setName("alertCancel");
}

void AlertScene::initOkBdx() {
    okB->setX(bgI->x() + (bgI->width() - okB->width()) / 2);
}

void AlertScene::initOkBdy() {
    // Leaves 30 units under the button: in a box 444 high at y 0, a button 80 high sits at 444 -
    // 80 - 30 = 334.
    okB->setY(bgI->y() + bgI->height() - okB->height() - 30);
}

void AlertScene::makeOk() {
    if (!okB) initOkB();
    // Hides a Cancel button left from an earlier two-button call; makeCancel() shows it again.
    if (cancelB) cancelB->setVisible(false);
    initOkBdy();
    panelS->addChild(okB);
}

void AlertScene::makeCancel() {
    if (!cancelB) initCancelB();
    cancelB->setVisible(true);
    cancelB->setY(bgI->y() + bgI->height() - cancelB->height() - 30);
    panelS->addChild(cancelB);
}

void AlertScene::initBtns(std::uint32_t count) {
    count_ = count;
    if (count == 1) {
        makeOk();
        initOkBdx();
    } else if (count == 2) {
        makeOk();
        makeCancel();
        // With the box at x 0 the middle is 343.5, so OK ends at 333.5 and Cancel starts at 353.5,
        // 20 units apart whatever the button widths are.
        float mid = bgI->x() + bgI->width() / 2;
        okB->setX(mid - okB->width() - 10);
        cancelB->setX(mid + 10);
    }
    initControl();
}

void AlertScene::initText(const std::string& text, std::int32_t offset, const std::string& vAlign) {
    // The field is made once, so vAlign counts only on the first call; later calls change the text
    // and position.
    if (!tipsT) {
        platform::TextFormat f("Verdana", 26, 0xFFFFFF);
        f.setVerticalAlign(vAlign);
        tipsT = platform::make<platform::TextField>(TEXT_WIDTH, TEXT_HEIGHT, "", f);
        tipsT->setWordWrap(true);
        tipsT->setName("alertText");
    }
    tipsT->setIsHtmlText(true);
    // The text is added after the buttons and so lies above them; untouchable, it does not take
    // their presses.
    tipsT->setTouchable(false);
    tipsT->setText(text);
    tipsT->setX((BOX_WIDTH - TEXT_WIDTH) / 2);
    // An offset of -50 gives y = (444 - 100) / 2 - 50 = 122.
    tipsT->setY((BOX_HEIGHT - TEXT_HEIGHT) / 2 + float(offset));
    panelS->addChild(tipsT);
}

void AlertScene::initControl() {
    // One control per alert: a second one would listen to the same buttons again and have its own
    // acted_ flag.
    if (haveInit) return;
    control_ = std::make_shared<AlertSceneControl>(*this, okFun, cancelFun);
    // Separate from the constructor because weak_from_this() is empty until the shared_ptr owns
    // the control.
    control_->wire();
    haveInit = true;
}

void AlertScene::dispose() {
    // disposedF may release the last outside reference, so the alert holds itself until the end.
    auto keep = self();
    AlertSceneControl::clearInstance(control_.get());
    if (disposedF) {
        // Moved out and cleared before the call, so it runs once even if the callback leads back
        // into dispose().
        auto fn = std::move(disposedF);
        disposedF = nullptr;
        fn(*this);
    }
    // The control may be running a press right now; it keeps itself alive for that.
    if (control_) control_->detach();
    control_.reset();
    // Frees whatever the caller's callbacks captured, even if someone still holds the alert.
    okFun = nullptr;
    cancelFun = nullptr;
    PopupBase::dispose();
}

AlertSceneControl::AlertSceneControl(AlertScene& alertScene, std::function<void()> ok,
                                     std::function<void()> cancel)
    : alert_(&alertScene), okFun_(std::move(ok)), cancelFun_(std::move(cancel)) {}

AlertSceneControl::~AlertSceneControl() = default;

std::shared_ptr<AlertSceneControl> AlertSceneControl::instance() {
    return Instance::instance();
}

void AlertSceneControl::clearInstance(const AlertSceneControl* control) {
    Instance::clearInstance(control);
}

void AlertSceneControl::wire() {
    Instance::setInstance(weak_from_this().lock());
    // The listeners hold the control weakly: the alert owns both the buttons and the control, and
    // a strong capture would make the control outlive it.
    auto me = weak_from_this();
    if (!alert_) return;
    if (alert_->okB)
        alert_->okB->addEventListener(platform::Event::TRIGGERED, [me](platform::Event&) {
            if (auto c = me.lock()) c->okBHandler();
        });
    if (alert_->cancelB)
        alert_->cancelB->addEventListener(platform::Event::TRIGGERED, [me](platform::Event&) {
            if (auto c = me.lock()) c->cancelBHandler();
        });
}

void AlertSceneControl::act(std::function<void()> fn) {
    if (acted_) return;
    // Set before the callback runs, so a press arriving during it is ignored as well.
    acted_ = true;
    // The callback may replace the alert or switch the scene, which disposes the alert and
    // drops this control: hold both until we are done.
    auto keepControl = shared_from_this();
    // On a detached control the callback is not run at all.
    if (!alert_) return;
    auto keepAlert = alert_->self<AlertScene>();
    if (fn) fn();
    if (!alert_ || !alert_->parent()) return; // disposed by the callback, or taken away
    alert_->easeOutPanel();
}

void AlertSceneControl::okBHandler() {
    act(okFun_);
}

void AlertSceneControl::cancelBHandler() {
    act(cancelFun_);
}

void AlertSceneControl::show(const std::string& text, std::int32_t offset) {
    if (!alert_) return;
    alert_->setVisible(true);
    alert_->initText(text, offset);
    alert_->easeInPanel();
}

} // namespace com::component
