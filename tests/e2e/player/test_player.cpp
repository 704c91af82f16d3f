// The player's steps against plain display objects in a TestApp (no launcher): what a tap waits
// for, typing, the scene test, the trace cursor, the standing checks and the failure report.

#include "Player.h"
#include "Script.h"

#include "platform/anim/Juggler.h"
#include "platform/app/Settings.h"
#include "platform/app/Trace.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/event/TouchEvent.h"
#include "platform/services/Services.h"
#include "platform/testing/TestApp.h"
#include "platform/ui/TextInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace player;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh app and report. Settings, services, the trace and the main juggler are
// reached through static calls instead, so a test that sets Settings or Services puts them back
// before it ends.
class PlayerTest : public ::testing::Test {
protected:
    platform::testing::TestApp app;
    // Collects the reports of all plays in a test; a test clears it where an older report could
    // satisfy a later search.
    std::ostringstream out;
    // The process id keeps test processes that run side by side out of each other's folders.
    fs::path shots = fs::path(std::getenv("DRAVIK_BUILD_DIR") ? std::getenv("DRAVIK_BUILD_DIR") : ".") /
                     "test-tmp" / ("player_" + std::to_string(::getpid()));

    ~PlayerTest() override {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(shots, ec);
    }

    // Runs the text with a new Player on the same app, so display objects carry over from one play
    // to the next. The name main.play is where the places in the expected reports come from, and
    // the reader finds no file, so include cannot be used here.
    bool play(const std::string& text) {
        auto parsed = parseScript(text, "main.play", [](const fs::path&) { return std::nullopt; });
        // A script that does not parse also returns false, which would satisfy
        // EXPECT_FALSE(play(...)). This expectation fails the test in that case.
        EXPECT_TRUE(parsed.script) << (parsed.errors.empty() ? "" : parsed.errors[0]);
        if (!parsed.script) return false;
        PlayerOptions o;
        o.shots = shots;
        o.runName = "unit";
        Player p(app, o, out);
        return p.run(*parsed.script);
    }

    // A touchable quad that counts the taps that end on it.
    std::shared_ptr<platform::Quad> target(const std::string& name, float x, float y, int& taps) {
        auto q = platform::make<platform::Quad>(200, 100, 0x3366AA);
        q->setName(name);
        q->setPosition(x, y);
        // The listener holds a plain pointer, since a shared one would make the quad own itself.
        // Only the Ended phase counts, so one press and release adds one; taps is held by
        // reference and must outlive the quad.
        q->addEventListener(platform::Event::TOUCH, [&taps, raw = q.get()](platform::Event& e) {
            if (static_cast<platform::TouchEvent&>(e).getTouch(raw, platform::TouchPhase::Ended)) ++taps;
        });
        return q;
    }
};

} // namespace

// One stage is built up step by step, so each part depends on what the earlier parts left there,
// including the tap counts.
TEST_F(PlayerTest, TapWaitsForAnOpeningPanelToSettleAndNamesWhatCoversItsTarget) {
    int taps = 0;
    auto panel = platform::make<platform::Sprite>();
    panel->setPosition(520, 350);
    panel->setScale(0.1f);
    panel->addChild(target("okB", 0, 0, taps));
    app.stage().addChild(panel);
    // The panel grows from a tenth of its size over 0.4 s, so a tap sent at once would record a
    // scale below 1.
    platform::Juggler::main().tween(panel, 0.4)->scaleTo(1);
    float scaleAtTap = 0;
    panel->getChildAt(0)->addEventListener(platform::Event::TOUCH,
                                           [&](platform::Event&) { scaleAtTap = panel->scaleX(); });
    ASSERT_TRUE(play("tap okB\n")) << out.str();
    EXPECT_EQ(taps, 1);
    EXPECT_FLOAT_EQ(scaleAtTap, 1.0f); // not while it grew

    // A panel fading in stands still, yet is shown only once its tween has ended.
    auto toast = platform::make<platform::Sprite>();
    toast->addChild(platform::make<platform::Quad>(300, 60, 0xFFFFFF));
    toast->setName("toast");
    toast->setAlpha(0.05f);
    app.stage().addChild(toast);
    // The tween runs on the child while the script names the parent, so the wait has to look below
    // the named object. The parent's alpha of 0.05 stays as it is and still counts as shown.
    platform::Juggler::main().tween(toast->getChildAt(0), 0.3)->fadeTo(0.5f);
    ASSERT_TRUE(play("wait shown toast\n")) << out.str();
    EXPECT_FLOAT_EQ(toast->getChildAt(0)->alpha(), 0.5f);
    toast->removeFromParent();

    // A dimmer over it: the tap waits, then names the dimmer.
    auto dimmer = platform::make<platform::Quad>(1440, 900, 0x000000);
    dimmer->setName("dimmer");
    app.stage().addChild(dimmer);
    EXPECT_FALSE(play("tap okB within 0.3\n"));
    // The tap aims at the centre: the panel stands at (520, 350) and the quad is 200 by 100, which
    // gives (620, 400).
    EXPECT_NE(out.str().find("is covered at (620.00, 400.00) by dimmer"), std::string::npos) << out.str();
    // Still 1, so the covered tap was never sent.
    EXPECT_EQ(taps, 1);
    // Hidden, it is no longer found; coordinates tap whatever is there.
    out.str("");
    dimmer->setVisible(false);
    // Hides only the parent; okB itself stays visible, yet must no longer be found.
    panel->setVisible(false);
    EXPECT_FALSE(play("tap okB within 0.1\n"));
    EXPECT_NE(out.str().find("no shown object is named okB"), std::string::npos) << out.str();
    panel->setVisible(true);
    // (530, 360) lies 10 inside the quad's top left corner, so the tap by coordinates lands on okB
    // and raises the count to 2.
    ASSERT_TRUE(play("tap 530 360\nexpect shown okB\nexpect gone dimmer\n")) << out.str();
    EXPECT_EQ(taps, 2);

    // Of several objects of one name, NAME[N] is the Nth shown, depth-first.
    int row1 = 0, row2 = 0, row3 = 0;
    auto list = platform::make<platform::Sprite>();
    list->addChild(target("priceB", 100, 600, row1));
    list->addChild(target("priceB", 400, 600, row2));
    list->addChild(target("priceB", 700, 600, row3));
    list->getChildAt(0)->setVisible(false);
    app.stage().addChild(list);
    // With the first row hidden, priceB[2] is the third row and is tapped twice, while plain
    // priceB is the first one shown, the second row.
    ASSERT_TRUE(play("tap priceB[2]\ntap priceB[2]\ntap priceB\n")) << out.str();
    EXPECT_EQ(row1, 0); // hidden, so not counted
    EXPECT_EQ(row2, 1);
    EXPECT_EQ(row3, 2);
    // Only two rows are shown, so there is no third.
    EXPECT_FALSE(play("expect shown priceB[3]\n"));
}

// Shown and opaque are separate questions: a dimmed button passes the first and fails the second.
TEST_F(PlayerTest, OpaqueWantsFullOpacityOfTheObjectAndEveryParent) {
    int taps = 0;
    auto layer = platform::make<platform::Sprite>();
    layer->setAlpha(0.3f); // dimmed while it is not the player's turn
    layer->addChild(target("chaalB", 100, 700, taps));
    app.stage().addChild(layer);
    EXPECT_FALSE(play("expect shown chaalB\nexpect opaque chaalB\n"));
    // The button's own alpha is 1, so the 0.30 comes from its parent. The message also shows that
    // the expect shown before it had passed.
    EXPECT_NE(out.str().find("chaalB is shown at alpha 0.30"), std::string::npos) << out.str();
    out.str("");
    // Restores the layer after 0.5 s, well within the 2 s the wait allows.
    platform::Juggler::main().delayCall([raw = layer.get()] { raw->setAlpha(1); }, 0.5);
    ASSERT_TRUE(play("wait opaque chaalB within 2\nexpect opaque chaalB\ntap chaalB\n")) << out.str();
    EXPECT_EQ(taps, 1);
    // Now the parent is full and the object is not; even 0.99 is too little.
    layer->getChildAt(0)->setAlpha(0.99f);
    EXPECT_FALSE(play("wait opaque chaalB within 0.1\n"));
}

TEST_F(PlayerTest, TypeAndClearGoThroughTheInputsOwnKeysAndExpectTextReadsFields) {
    auto input = platform::make<platform::TextInput>(400, 60);
    input->setName("nickInput");
    input->setPosition(100, 100);
    input->setMaxChars(12);
    app.stage().addChild(input);
    auto label = platform::make<platform::TextField>(400, 60, "Coins: 2,000", platform::TextFormat());
    label->setName("coinsT");
    label->setPosition(100, 300);
    app.stage().addChild(label);

    // Typing appends, and length is counted in code points, not bytes. Ravi, a space and the five
    // of the Hindi word make 10; backspace takes one and leaves 9, so of the ten digits only 123
    // fits under the cap of 12. The quotes around the Hindi word keep its leading space.
    ASSERT_TRUE(play("type nickInput Ravi\n"
                     "type nickInput \" कुमार\"\n"
                     "expect text nickInput \"Ravi कुमार\"\n"
                     "press backspace\n"
                     "expect text nickInput \"Ravi कुमा\"\n"
                     "type nickInput 1234567890\n" // capped at 12 characters
                     "expect text nickInput \"Ravi कुमा123\"\n"
                     "clear nickInput\n"
                     "expect text nickInput \"\"\n"
                     "expect text coinsT Coins: 2,000\n"))
        << out.str();
    // The whole text must match; a part of it is not enough.
    EXPECT_FALSE(play("expect text coinsT 2,000\n"));
    EXPECT_NE(out.str().find("coinsT shows \"Coins: 2,000\", not \"2,000\""), std::string::npos) << out.str();
    EXPECT_FALSE(play("type coinsT x within 0.2\n"));
    EXPECT_NE(out.str().find("coinsT is not touchable"), std::string::npos) << out.str();
}

// Three things must hold together: the latest switch line in the trace names the scene, the layer
// contentScene has a child, and loadingModuleProgress is not visible. The test supplies them one
// at a time and checks which one each failure names.
TEST_F(PlayerTest, WaitSceneWantsTheLastSwitchItsLayerAndNoLoadingScreen) {
    auto layer = platform::make<platform::Sprite>();
    layer->setName("contentScene");
    app.stage().addChild(layer);
    auto loading = platform::make<platform::Quad>(1440, 900, 0x000000);
    loading->setName("loadingModuleProgress");
    app.overlay().addChild(loading);

    // Traced before any Player exists here, so the wait must also take account of earlier lines.
    platform::trace("cutoverGame: Dravik_login shown");
    EXPECT_FALSE(play("wait scene Dravik_login within 0.1\n"));
    EXPECT_NE(out.str().find("the scene layer holds no scene"), std::string::npos) << out.str();
    // Any child will do; the scene's name is taken from the trace, not from the object.
    layer->addChild(platform::make<platform::Quad>(10, 10, 0));
    EXPECT_FALSE(play("wait scene Dravik_login within 0.1\n"));
    EXPECT_NE(out.str().find("the loading screen still covers Dravik_login"), std::string::npos);
    platform::Juggler::main().delayCall([&] { loading->setVisible(false); }, 0.5);
    EXPECT_TRUE(play("wait scene Dravik_login within 2\n")) << out.str();

    // The last switch is what counts.
    platform::trace("cutoverGame: Dravik_hall shown");
    // The login line is still in the trace, but a later switch has replaced it.
    EXPECT_FALSE(play("wait scene Dravik_login within 0.1\n"));
    EXPECT_NE(out.str().find("the scene shown is Dravik_hall"), std::string::npos);
    EXPECT_TRUE(play("wait scene Dravik_hall within 0.1\n")) << out.str();
}

TEST_F(PlayerTest, WaitTraceReadsOnFromItsLastMatchAndSkipsThePlayersOwnLines) {
    platform::trace("table: tick 1");
    platform::Juggler::main().delayCall([] { platform::trace("table: tick 2"); }, 0.5);
    // One line per wait: the third finds none. Its own line names the text, yet does not count.
    EXPECT_FALSE(play("wait trace tick\n"
                      "wait trace tick within 2\n"
                      "wait trace tick within 0.2\n"));
    EXPECT_NE(out.str().find("ok   main.play:2  wait trace tick within 2"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("       table: tick 2"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("FAILED main.play:3"), std::string::npos) << out.str();
    // expect trace does not wait for a new line: tick 2 was traced during the play before.
    EXPECT_TRUE(play("expect trace tick 2\n")) << out.str();
    EXPECT_FALSE(play("wait trace never-traced within 0.1\n"));
    EXPECT_NE(out.str().find("no trace line holds \"never-traced\""), std::string::npos);
}

// Covers three kinds of forbidden line: the signing key, a purchase record and a plain text. For
// the first two the report must also show a placeholder where the secret stood.
TEST_F(PlayerTest, StandingChecksCoverTheWholeRunAndReportsNeverRepeatASecret) {
    platform::Settings s;
    s.requestSigningKey = "0123456789abcdef0123456789abcdef";
    platform::Settings::setCurrent(s);
    // Leaked before the script starts, so forbid secrets has to look back. It fails on its own
    // line, the second, and not on the run after it.
    platform::trace("request sign key " + s.requestSigningKey + " (a leak)");
    EXPECT_FALSE(play("run 0.1\nforbid secrets\nrun 0.1\n"));
    const std::string report = out.str();
    EXPECT_NE(report.find("FAILED main.play:2: forbid secrets"), std::string::npos) << report;
    EXPECT_NE(
        report.find("the trace holds the request signing key: request sign key <the request signing key>"),
        std::string::npos)
        << report;
    // The search is for absence: the key may not appear anywhere in the report, including the
    // trace tail.
    EXPECT_EQ(report.find(s.requestSigningKey), std::string::npos) << report;
    platform::Settings::setCurrent({});

    // A purchase's token and order id, also once the store has forgotten the item (consumed).
    out.str("");
    auto store = platform::Services::desktopStoreBilling();
    ASSERT_TRUE(store);
    store->init("app", {"coins_1"}, {}, nullptr);
    ASSERT_TRUE(play("run 0.1\n")); // answered on a later frame
    // Filled by the purchase callback during the play below, so it must stay alive until then.
    std::optional<platform::PurchaseRecord> bought;
    store->purchase("coins_1", 1, "payload", [&](const platform::PurchaseResult& r) { bought = r.record; });
    ASSERT_TRUE(play("forbid secrets\nrun 0.2\n")) << out.str();
    ASSERT_TRUE(bought);
    store->consume("coins_1", bought->purchaseToken, nullptr);
    // The token is copied into the callback, which traces it only after the item was consumed.
    platform::Juggler::main().delayCall(
        [token = bought->purchaseToken] { platform::trace("billing: consumed " + token); }, 0.2);
    EXPECT_FALSE(play("forbid secrets\nrun 1\n"));
    EXPECT_NE(out.str().find("the trace holds a purchase record: billing: consumed <a purchase record>"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find(bought->purchaseToken), std::string::npos);
    platform::Services::reset();

    out.str("");
    platform::Juggler::main().delayCall([] { platform::trace("missing texture: hall_bg"); }, 0.2);
    EXPECT_FALSE(play("forbid trace missing texture\nrun 1\ntap 1 1\n"));
    EXPECT_NE(out.str().find("FAILED main.play:2: run 1\n  a forbidden trace line: missing texture: hall_bg"),
              std::string::npos)
        << out.str();
}

TEST_F(PlayerTest, AFailedStepPrintsItsPlaceTheTraceTailAndAScreenshot) {
    platform::trace("lobby: something happened");
    EXPECT_FALSE(play("# comment\nrun 0.05\nwait shown ghost within 0.2\ntap never-reached\n"));
    const std::string report = out.str();
    EXPECT_NE(report.find("ok   main.play:2  run 0.05"), std::string::npos) << report;
    EXPECT_NE(report.find("FAILED main.play:3: wait shown ghost within 0.2\n"
                          "  no shown object is named ghost (gave up after 0.20 s)\n"
                          "  trace tail ("),
              std::string::npos)
        << report;
    // Traced before the play began, so the tail is not limited to the script's own time.
    EXPECT_NE(report.find("  | lobby: something happened\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  | [player] main.play:3: wait shown ghost within 0.2\n"), std::string::npos);
    // The script ends at the first failure, and the step after it is neither run nor mentioned.
    EXPECT_EQ(report.find("never-reached"), std::string::npos);
    // The name is built from the run name unit, set in play, and the failed line.
    EXPECT_TRUE(fs::exists(shots / "unit-failed-line3.png")) << report;
    EXPECT_NE(report.find("screenshot: " + (shots / "unit-failed-line3.png").string()), std::string::npos);
}
