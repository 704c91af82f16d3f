/*
 * Draws the launcher's alert and handles the clicks on its buttons. The alert is built once; for
 * each showing the caller raises the showing count, sets the two actions, and calls initBtns,
 * which makes a fresh AlertSceneClassicControl. That control remembers the count it was made
 * under, so nextShowing has to come before initBtns. The alert owns its control, and the control
 * points back weakly, so neither keeps the other alive in a circle.
 */
#include "AlertSceneClassic.h"

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/event/TouchEvent.h"
#include "platform/render/Texture.h"
#include "util/LauncherAssets.h"

namespace launcher {

using platform::make;

namespace {
std::shared_ptr<platform::DisplayObject> picture(const std::string& file, float w, float h,
                                                 uint32_t fallback) {
    if (auto t = util::LauncherAssets::texture(file)) {
        auto img = make<platform::Image>(t);
        img->setSmoothing(true);
        return img;
    }
    return make<platform::Quad>(w, h, fallback);
}
} // namespace

AlertSceneClassic::AlertSceneClassic() {
    setName("launcherAlert");
    dimmer_ = picture("defaultBlackBg.png", 16, 16, 0x000000);
    // Only the plain Quad fallback is made translucent here; the picture is shown as it is.
    if (!std::dynamic_pointer_cast<platform::Image>(dimmer_)) dimmer_->setAlpha(0.6f);
    addChild(dimmer_);
    box_ = make<platform::Sprite>();
    box_->setName("launcherAlertBox");
    auto bg = picture("pop_up_box_bg.png", 700, 420, 0x3a2a55);
    box_->addChild(bg);
    // Positions are derived from the real size of the background. With the 700 wide fallback the
    // title starts at (700 - 400) / 2 = 150.
    boxW_ = bg->width();
    boxH_ = bg->height();
    addChild(box_);
    title_ = make<platform::TextField>(TITLE_WIDTH, 40, "", platform::TextFormat("Verdana", 26, 0xffffff));
    title_->setName("launcherAlertTitle");
    title_->setPosition((boxW_ - TITLE_WIDTH) / 2, 50);
    box_->addChild(title_);
    content_ =
        make<platform::TextField>(CONTENT_WIDTH, 30, "", platform::TextFormat("Verdana", 20, 0xffffff));
    content_->setWordWrap(true);
    content_->setAutoHeight(true);
    content_->setName("launcherAlertContent");
    content_->setX((boxW_ - CONTENT_WIDTH) / 2);
    box_->addChild(content_);
}

std::shared_ptr<platform::Sprite> AlertSceneClassic::makeButton(const std::string& file,
                                                                const std::string& name) {
    auto b = make<platform::Sprite>();
    b->setName(name);
    b->addChild(picture(file, 180, 70, 0x2e8b57));
    return b;
}

void AlertSceneClassic::layout(float screenWidth, float screenHeight) {
    dimmer_->setPosition(0, 0);
    dimmer_->setWidth(screenWidth);
    dimmer_->setHeight(screenHeight);
    box_->setPosition((screenWidth - boxW_) / 2, (screenHeight - boxH_) / 2);
}

// Buttons are made on first need and kept for later showings. In a box 700 wide with buttons 180
// wide, a pair puts OK at 350 - 180 - 20 = 150 and cancel at 370, which leaves 330 to 370 free.
void AlertSceneClassic::initBtns(int count) {
    if (count == 1 || count == 2) {
        if (!confirebtn_upS) confirebtn_upS = makeButton("confirebtn_up.png", "launcherAlertOk");
        if (!confirebtn_upS->parent()) box_->addChild(confirebtn_upS);
        const float bw = confirebtn_upS->width(), bh = confirebtn_upS->height();
        const float y = boxH_ - bh - 30;
        if (count == 1) {
            confirebtn_upS->setPosition((boxW_ - bw) / 2, y);
            if (cancelbtn_upS) cancelbtn_upS->removeFromParent();
        } else {
            if (!cancelbtn_upS) cancelbtn_upS = makeButton("cancelbtn_up.png", "launcherAlertCancel");
            if (!cancelbtn_upS->parent()) box_->addChild(cancelbtn_upS);
            confirebtn_upS->setPosition(boxW_ / 2 - bw - 20, y);
            cancelbtn_upS->setPosition(boxW_ / 2 + 20, y);
        }
        buttons_ = count;
    }
    // Assigning the new control destroys the previous one, whose destructor takes its listeners
    // off the kept buttons. Listening starts afterwards, and not in the constructor, because
    // weak_from_this is empty until a shared_ptr owns the control.
    control_ = std::make_shared<AlertSceneClassicControl>(self<AlertSceneClassic>());
    control_->listen();
}

void AlertSceneClassic::setTitleText(const std::string& text) {
    title_->setText(text);
}

void AlertSceneClassic::setContentText(const std::string& text) {
    content_->setText(text);
    // Measured after the text is set, since the height follows the text: a block 60 high starts at
    // 200 - 30 = 170.
    content_->setY(CONTENT_CENTRE_Y - content_->boxHeight() / 2);
}

std::weak_ptr<AlertSceneClassicControl> AlertSceneClassicControl::instance;

AlertSceneClassicControl::AlertSceneClassicControl(const std::shared_ptr<AlertSceneClassic>& alert)
    : alert_(alert), showing_(alert ? alert->showing() : 0) {}

AlertSceneClassicControl::~AlertSceneClassicControl() {
    if (auto a = alert_.lock()) {
        if (a->confirebtn_upS && okListener_) a->confirebtn_upS->removeEventListener(okListener_);
        if (a->cancelbtn_upS && cancelListener_) a->cancelbtn_upS->removeEventListener(cancelListener_);
    }
}

void AlertSceneClassicControl::listen() {
    instance = weak_from_this();
    auto a = alert_.lock();
    if (!a) return;
    auto on = [w = weak_from_this()](bool ok, platform::DisplayObject* button) {
        return [w, ok, button](platform::Event& e) {
            auto* te = dynamic_cast<platform::TouchEvent*>(&e);
            if (!te || !te->getTouch(button, platform::TouchPhase::Ended)) return;
            if (auto c = w.lock()) c->click(ok);
        };
    };
    if (a->confirebtn_upS)
        okListener_ =
            a->confirebtn_upS->addEventListener(platform::Event::TOUCH, on(true, a->confirebtn_upS.get()));
    if (a->cancelbtn_upS && a->buttons_ == 2)
        cancelListener_ =
            a->cancelbtn_upS->addEventListener(platform::Event::TOUCH, on(false, a->cancelbtn_upS.get()));
}

void AlertSceneClassicControl::click(bool ok) {
    auto a = alert_.lock();
    if (!a || a->showing() != showing_) return;
    auto self = shared_from_this(); // the action may replace this control
    // The action is moved out before it runs. A second click then finds nothing to run, and new
    // actions that it sets by showing the alert again are not wiped afterwards.
    AlertSceneClassic::Action action = std::exchange(ok ? a->okCallBack : a->cancelCallBack, nullptr);
    // Anything left of this showing must not run later.
    if (ok)
        a->cancelCallBack = nullptr;
    else
        a->okCallBack = nullptr;
    if (action) action();
    // An action that showed the alert again has raised the count, so the new showing stays on the
    // display.
    if (a->showing() == showing_) a->removeFromParent();
}

} // namespace launcher
