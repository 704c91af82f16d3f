/*
 * Runs one login visit, from the factory that makes the root to the disposal that gives the login
 * atlas back. The root is empty at first: start() asks for the atlases, and build() adds the
 * content once they are there. The instance slot lets other code find the current root until
 * dispose() clears it.
 */
#include "com/login/LoginMain.h"

#include "Main.h"
#include "com/control/MainControl.h"
#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/InstanceSlot.h"
#include "com/login/HttpLoginData.h"
#include "com/login/LoginScene.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetManager.h"

namespace com::login {

using com::core::FlurryType;
using com::core::ModuleControl;
using com::core::PlayerDataBase;

namespace {
using Instance = com::core::util::InstanceSlot<LoginMain>;
} // namespace

std::shared_ptr<LoginMain> LoginMain::create() {
    auto root = platform::make<LoginMain>();
    root->setName("loginMain");
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT, FlurryType::FLURRY_LOGINACTIVITY);
    root->start();
    // Follows start(), so when the atlases are already loaded, build() has run before instance()
    // can return this root.
    Instance::setInstance(root);
    return root;
}

std::shared_ptr<LoginMain> LoginMain::instance() {
    return Instance::instance();
}

void LoginMain::registerScene() {
    com::control::MainControl::registerScene(ModuleControl::MODULE_LOGIN, [] { return create(); });
}

void LoginMain::start() {
    auto main = Main::instance();
    if (!main) return;
    // The lobby's atlases come with the login's, so the lobby opens without a second wait.
    main->loadOnMarker(
        self<LoginMain>(), "login_bg",
        {{"login", {"login"}}, {"hall", {"hallScene1", "hallScene2", "hallScene3", "hallScene4"}}},
        [](LoginMain& m) { m.build(); });
}

void LoginMain::build() {
    // A second call would stack another content layer on the first.
    if (scene_) return;
    contentScene = platform::make<platform::Sprite>();
    contentScene->setName("loginContent");
    addChild(contentScene);
    scene_ = LoginScene::create();
    contentScene->addChild(scene_);
    auto& player = PlayerDataBase::instance();
    // Only 1 becomes 2; any other value is left as it is.
    if (player.loadBgType == 1) player.loadBgType = 2;
    platform::trace(VIEW_BUILT);
}

void LoginMain::dispose() {
    // Keeps the object alive to the end of this method, since removeFromParent() may drop the last
    // other reference.
    auto keep = self();
    contentScene.reset();
    scene_.reset();
    HttpLoginData::clearInstance();
    Instance::clearInstance(this);
    removeFromParent();
    Sprite::dispose();
    // Past the login, its page (16 MiB decoded) waits for nothing: a log-out loads it again. The
    // lobby's pages it brought along stay.
    if (auto main = Main::instance(); main && main->asset) main->asset->release("login");
}

} // namespace com::login
