#include "com/login/LoginIndexPanel.h"

#include "com/control/MainControl.h"
#include "com/core/BaseConfig.h"
#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/HttpDataBase.h"
#include "com/core/util/InstanceSlot.h"
#include "com/core/util/JsonValue.h"
#include "com/core/util/SharedAssets.h"
#include "com/login/HttpLoginData.h"
#include "com/login/LoginScene.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"

namespace com::login {

using com::control::MainControl;
using com::core::BaseConfig;
using com::core::FlurryType;
using com::core::ModuleControl;
using com::core::PlayerDataBase;
using com::core::util::HttpDataBase;
using com::core::util::SharedAssets;

namespace {
using Instance = com::core::util::InstanceSlot<LoginIndexPanelControl>;

// A player id is a text or a whole number; anything else (or an empty text) is no id.
std::string playerIdOf(const Json& data) {
    if (!data.is_object()) return {};
    auto it = data.find("playerId");
    if (it == data.end()) return {};
    if (it->is_string() || it->is_number()) return com::core::util::toText(*it);
    return {};
}

// Flattens the prize list into one text: an array of three items becomes their texts with two
// commas between them. A value that is not an array is turned to text whole, and a missing one
// gives an empty text.
std::string prizesText(const Json& data) {
    auto it = data.find("loginPriseConfig");
    if (it == data.end()) return {};
    if (!it->is_array()) return com::core::util::toText(*it);
    std::string joined;
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (i) joined += ',';
        joined += com::core::util::toText((*it)[i]);
    }
    return joined;
}

// Prefers the login scene's control and falls back to the main control when no login scene is
// alive; with neither, nothing happens.
void busy(bool on) {
    if (auto scene = LoginSceneControl::instance()) {
        on ? scene->showBusyScene() : scene->hideBusyScene();
    } else if (auto* m = MainControl::instance()) {
        on ? m->showBusyScene() : m->hideBusyScene();
    }
}
} // namespace

std::shared_ptr<LoginIndexPanel> LoginIndexPanel::create() {
    auto panel = platform::make<LoginIndexPanel>();
    panel->build();
    // The control comes after build() because wire() uses the buttons made there, and it is put in
    // a shared_ptr before wire() because weak_from_this() yields nothing useful without an owner.
    panel->control_ = std::make_shared<LoginIndexPanelControl>(panel);
    panel->control_->wire();
    return panel;
}

void LoginIndexPanel::build() {
    setName("loginIndexPanel");
    contentSprite = platform::make<platform::Sprite>();
    contentSpriteDebug = platform::make<platform::Sprite>();
    contentSpriteDebug->setVisible(false);
    facebookB = platform::make<platform::Button>(SharedAssets::texture("login_facebook"));
    facebookB->setName("facebookB");
    guestB = platform::make<platform::Button>(SharedAssets::texture("login_guest"));
    guestB->setName("guestB");
    guestB->setY(facebookB->y() + facebookB->height() + 35);
    contentSprite->addChild(facebookB);
    contentSprite->addChild(guestB);
    loginInputI = platform::make<platform::Image>(SharedAssets::texture("loginInput"));
    loginInputI->setPosition(200, 100);
    contentSpriteDebug->addChild(loginInputI);
    addChild(contentSprite);
    addChild(contentSpriteDebug);
}

void LoginIndexPanel::dispose() {
    // Holds the panel until the end, as the steps below may drop the other references to it.
    auto keep = self();
    if (control_) {
        // Done while control_ is still set, since clearInstance() compares against that pointer.
        // The control may outlive the panel in another holder's hands, so its way back is cut too.
        LoginIndexPanelControl::clearInstance(control_.get());
        control_->loginIndexPanel.reset();
    }
    control_.reset();
    facebookB.reset();
    guestB.reset();
    loginInputI.reset();
    contentSprite.reset();
    contentSpriteDebug.reset();
    // The members above were only extra references; the children themselves are removed here, from
    // the last one down.
    while (numChildren() > 0)
        removeChildAt(-1, true);
    Sprite::dispose();
}

LoginIndexPanelControl::LoginIndexPanelControl(const std::shared_ptr<LoginIndexPanel>& panel)
    : loginIndexPanel(panel) {}

std::shared_ptr<LoginIndexPanelControl> LoginIndexPanelControl::instance() {
    return Instance::instance();
}

void LoginIndexPanelControl::clearInstance(const LoginIndexPanelControl* control) {
    Instance::clearInstance(control);
}

void LoginIndexPanelControl::wire() {
    Instance::setInstance(weak_from_this().lock());
    auto panel = loginIndexPanel.lock();
    if (!panel) return;
    auto me = weak_from_this();
    panel->facebookB->addEventListener(platform::Event::TRIGGERED, [me](platform::Event&) {
        if (auto c = me.lock()) c->facebookLoginHandler();
    });
    panel->guestB->addEventListener(platform::Event::TRIGGERED, [me](platform::Event&) {
        if (auto c = me.lock()) c->guestLoginHandler();
    });
}

void LoginIndexPanelControl::guestLoginHandler() {
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT,
                                        FlurryType::FLURRY_LOGINACTIVITY_GUESTLOGIN_EVENT);
    auto service = HttpLoginData::getInstance();
    // Set before the request starts; guestLogin() is called without a callback of its own, so
    // send() keeps this one.
    service->setCallback(shared_from_this(),
                         [](LoginIndexPanelControl& c, const Json& reply) { c.loginBack(reply); });
    service->guestLogin(PlayerDataBase::instance().onlyID);
}

void LoginIndexPanelControl::facebookLoginHandler() {
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT,
                                        FlurryType::FLURRY_LOGINACTIVITY_FBLOGIN_EVENT);
    // The three calls hand over the control weakly, so an answer that comes after the panel has
    // gone does nothing. They cover success, failure and cancel, in that order.
    auto me = shared_from_this();
    ModuleControl::getInstance().faceBookLogin(
        platform::weakCall(
            me, [](LoginIndexPanelControl& c, const Json& profile) { c.facebookSuccess(profile); }),
        platform::weakCall(me, [](LoginIndexPanelControl& c) { c.facebookFail(); }),
        platform::weakCall(me, [](LoginIndexPanelControl& c) { c.facebookCancel(); }));
    // The bridge always answers on a later frame, so the overlay is up before any answer.
    busy(true);
}

void LoginIndexPanelControl::facebookSuccess(const Json& profile) {
    // The overlay stays up until the request base hides it at the reply.
    auto service = HttpLoginData::getInstance();
    service->setCallback(shared_from_this(),
                         [](LoginIndexPanelControl& c, const Json& reply) { c.loginBack(reply); });
    service->faceBookLogin(profile);
}

void LoginIndexPanelControl::facebookFail() {
    // No request was started on this path, so nothing else would take the overlay down.
    busy(false);
    if (auto* m = MainControl::instance()) m->showAlertScene(HttpDataBase::BAD_CONNECTION_TEXT, 1);
}

void LoginIndexPanelControl::facebookCancel() {
    // Cancelling is the player's own choice: the overlay goes and no alert is shown.
    busy(false);
}

bool LoginIndexPanelControl::storeLogin(const Json& data) {
    using namespace com::core::util;
    const std::string id = playerIdOf(data);
    // Tested before the first write, so a refused reply leaves the record of the previous player
    // whole.
    if (id.empty()) return false;
    auto& player = PlayerDataBase::instance();
    player.playerId = id;
    player.playerName = memberText(data, "playerName");
    player.headUrl = memberText(data, "headUrl");
    // A value that is no amount reads 0, never NaN or a wrapped number.
    player.haveMoney = double(memberAmount(data, "haveMoney").value_or(0));
    player.haveDiamond = double(memberAmount(data, "haveDiamond").value_or(0));
    player.loginDay = memberInt32(data, "loginDay");
    auto isNew = data.find("isNewPlayer");
    // Only the text "true" counts; a missing member, another text or a JSON boolean reads as
    // false.
    player.isNewPlayer =
        isNew != data.end() && isNew->is_string() && isNew->get_ref<const std::string&>() == "true";
    BaseConfig::loginPriseConfig = prizesText(data);
    return true;
}

void LoginIndexPanelControl::loginBack(const Json& reply) {
    // A reply that is not an object or has no `data` becomes a null value, which storeLogin()
    // refuses for want of a player id, so one error path serves all these cases.
    auto data = reply.is_object() && reply.contains("data") ? reply["data"] : Json();
    if (!storeLogin(data)) {
        platform::trace("login: reply without a player id");
        if (auto* m = MainControl::instance()) m->showAlertScene(HttpDataBase::ERROR_REPLY_TEXT, 1);
        return;
    }
    // Reached only after the record is filled, so the lobby opens on the new player's data.
    if (auto* m = MainControl::instance()) m->cutoverGame(ModuleControl::MODULE_HALL);
}

} // namespace com::login
