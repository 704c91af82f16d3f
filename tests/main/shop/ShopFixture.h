/*
 * Runs the shop's purchase path inside one test process, from a lobby call through a popup and the
 * launcher's billing to a server that keeps coins and histories. SetUp swaps in a launcher that
 * forwards to the shared billing object and resets the shared shop state. enterLobby then loads
 * the atlases, attaches a lobby and logs a player in, so it has to run before openShop. Waiting
 * through pumpUntil or idle also records the toasts, which lets a test ask afterwards whether one
 * appeared.
 */
#pragma once

// The shop's popups through the real root, a recording lobby and the real billing bridge
// (launcher::util::InAppBilling over the scripted desktop store), against the devserver
// in-process.

#include "main/RecordingLobby.h"
#include "main/World.h"

#include "com/core/datas/AppStoreShopData.h"
#include "com/core/datas/ShopData.h"
#include "com/core/util/HttpDataBase.h"
#include "com/core/util/Random.h"
#include "com/core/util/SignCore.h"
#include "com/hall/HallPopups.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/shop/ShopPanel.h"
#include "com/hall/shop/ShopPurchase.h"
#include "devserver/DevServer.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Services.h"
#include "util/InAppBilling.h"

#include <functional>
#include <string>
#include <vector>

namespace shop_test {

using com::core::Json;
using com::core::PlayerDataBase;
using com::hall::control::HallHooks;

// The launcher's billing as the launcher offers it.
class BillingLauncher : public frame_test::FakeLauncher {
public:
    std::vector<std::string> events;
    void getInAppBillingData(const std::optional<std::vector<std::string>>& ids, BillingDataSuccess s,
                             BillingDataFail f) override {
        // The callbacks come by value and are moved on, so this launcher keeps no hold on them and
        // the billing object answers the caller directly.
        launcher::util::InAppBilling::getInstance()->getInAppBillingData(ids, std::move(s), std::move(f));
    }
    void purchaseConsumable(const std::string& id, PurchaseSuccess s, PurchaseFail f) override {
        launcher::util::InAppBilling::getInstance()->purchaseConsumable(id, std::move(s), std::move(f));
    }
    void consumePurchase(const std::string& id, const std::string& token, ConsumeDone done) override {
        launcher::util::InAppBilling::getInstance()->consumePurchase(id, token, std::move(done));
    }
    void getOwnedPurchases(OwnedDone done) override {
        launcher::util::InAppBilling::getInstance()->ownedPurchases(std::move(done));
    }
    void disposeBilling() override { launcher::util::InAppBilling::getInstance()->disposeBilling(); }
    // The payload is dropped; tests can check which events were logged and in what order, but not
    // their data.
    void flurryLogEvent(const std::string& name, const std::optional<Json>&) override {
        events.push_back(name);
    }
};

class ShopTest : public world_test::World {
protected:
    void SetUp() override {
        World::SetUp();
        platform::Services::reset();
        auto billing = std::make_shared<BillingLauncher>();
        // Copied before launcher is reassigned on the next line, because the start value lives in
        // the launcher being replaced.
        billing->start = launcher->start;
        launcher = billing;
        com::core::LauncherServices::publish(billing);
        // Taken after Services::reset, since a handle fetched earlier could belong to the
        // discarded services.
        store = platform::Services::desktopStoreBilling();

        startServer();

        com::core::datas::ShopData::instance().resetForTests();
        com::core::datas::AppStoreShopData::instance().resetForTests();
        com::hall::shop::ShopPurchase::getInstance()->resetForTests();
        // A fixed seed makes the random draws repeat from run to run.
        com::core::util::Random::seed(7);
        HallHooks::resetForTests();
        // Registered after the hooks are reset, so that the reset cannot drop the registrations.
        com::hall::registerPopups();
    }

    void TearDown() override {
        // A test that never started the app has no trace to read. For the others, a traced missing
        // texture fails the test even when its own checks passed.
        if (app) {
            for (const auto& line : app->trace())
                EXPECT_EQ(line.find("missing texture"), std::string::npos) << line;
        }
        com::hall::shop::ShopPurchase::getInstance()->resetForTests();
        // An empty hook replaces whatever a test installed, so it cannot act on the next test's
        // writes.
        platform::Files::setWriteHook({});
        HallHooks::resetForTests();
        lobby.reset();
        com::core::datas::ShopData::instance().resetForTests();
        com::core::datas::AppStoreShopData::instance().resetForTests();
        World::TearDown();
        platform::Services::reset();
    }

    // The root with the lobby's atlases (the fourth one too unless told), a recording lobby and a
    // player of the devserver logged in on an Android device.
    void enterLobby(bool withFourth = true) {
        startAndLoad();
        settle();
        std::vector<std::string> atlases = {"hallScene1", "hallScene2", "hallScene3"};
        if (withFourth) atlases.push_back("hallScene4");
        bool loaded = false;
        root()->loadOnMarker("teenpatti_hall_bg", {{"hall", atlases}}, [&] { loaded = true; });
        // A failed ASSERT leaves only this function: lobby stays null and nobody is logged in,
        // while the calling test carries on.
        ASSERT_TRUE(app->runUntil([&] { return loaded; }, 10));
        settle();
        lobby = RecordingLobby::attach();
        login(addPlayer("Tester", 5000));
    }

    void login(const std::string& id) {
        auto& me = PlayerDataBase::instance();
        me.playerId = id;
        me.os = PlayerDataBase::SYSTEM_ANDROID;
        // The balance is read back from the server's store so that client and server start out
        // equal. An id the store does not know would give -1 here.
        me.haveMoney = double(coins(id));
    }
    int64_t coins(const std::string& id) {
        auto p = server->store().find(id);
        return p ? p->coins : -1;
    }
    // Coin-history entries of a kind (3 purchase, 4 exchange).
    size_t credits(const std::string& id, int type) {
        // Each matching entry adds 1, so history types 3, 4, 3 asked for 3 give 2. An unknown
        // player gives 0, the same as one without such entries.
        auto p = server->store().find(id);
        size_t n = 0;
        if (p)
            for (const auto& h : p->history)
                n += h.type == type;
        return n;
    }

    // Frames until done (World::pumpUntil), and a few frames for what should not happen; toasts
    // are collected as they show.
    bool pumpUntil(const std::function<bool()>& done, double gameSeconds = 50, double wallSeconds = 60) {
        return World::pumpUntil(
            [&] {
                // Noted before done is asked, so a toast showing on the last frame is kept and
                // done may itself call toasted.
                noteToast();
                return done();
            },
            gameSeconds, wallSeconds);
    }
    void idle(int frames = 30) {
        // Steps a single frame at a time, because a toast that came and went within a longer idle
        // would go unseen.
        for (int i = 0; i < frames; ++i) {
            noteToast();
            World::idle(1);
        }
        // The loop looks before each frame, so this last look covers the final one.
        noteToast();
    }
    void noteToast() {
        auto r = root();
        if (!r || !r->flutterPanel) return;
        const bool shown = r->flutterPanel->visible();
        // A toast counts when it appears or when its text changes while it stays up. Frames
        // showing A, A, B, nothing, B record A, B, B.
        if (shown && (!toastShown || lastToast != r->flutterPanel->text())) {
            lastToast = r->flutterPanel->text();
            toasts.push_back(lastToast);
        }
        toastShown = shown;
    }
    bool toasted(const std::string& text) const {
        for (const auto& t : toasts)
            if (t == text) return true;
        return false;
    }
    bool busy() { return root()->busyScene->visible(); }
    std::string alertText() {
        auto a = root()->alertScene;
        // No alert and an alert with empty text both read as an empty string.
        return a && a->tipsT ? a->tipsT->text() : "";
    }

    static std::vector<std::string> keysOf(const std::string& datas) {
        std::vector<std::string> keys;
        const Json parsed = Json::parse(datas);
        for (auto it = parsed.begin(); it != parsed.end(); ++it)
            keys.push_back(it.key());
        return keys;
    }

    // The shop opened by the lobby and its list shown.
    std::shared_ptr<com::hall::shop::ShopPanel> openShop(int tab = 1, bool waitForList = true) {
        HallHooks::lobby()->showShopPanel(tab);
        // No frame runs after the lobby's call, so the popup must already be the last child of the
        // lobby's layer when that call returns.
        auto shop = std::dynamic_pointer_cast<com::hall::shop::ShopPanel>(lobby->content->getChildAt(-1));
        EXPECT_TRUE(shop);
        if (shop && waitForList) {
            // ASSERT needs a function returning void, so a timeout is recorded as a failure and
            // the shop is still returned; callers check the pointer themselves.
            EXPECT_TRUE(pumpUntil([&] { return shop->scroll != nullptr && !busy(); }));
        }
        return shop;
    }
    std::shared_ptr<platform::DesktopStoreBilling> store;
    std::shared_ptr<RecordingLobby> lobby;
    std::vector<std::string> toasts;
    bool toastShown = false;
    std::string lastToast;
};

} // namespace shop_test
