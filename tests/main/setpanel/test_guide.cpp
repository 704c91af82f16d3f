// The new-player guide on the root's popup layer: loading, scene 1's four steps and quizzes,
// scene 2's touches and steps, the completion report against the development server, and
// every way out of the guide leaving a lobby that works.

#include "SetPanelFixture.h"

#include "com/core/FlurryType.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/SignCore.h"
#include "com/hall/setPanel/control/NewGuidePanelControl.h"
#include "com/hall/setPanel/control/NewGuideScene1Control.h"
#include "com/hall/setPanel/control/NewGuideScene1StepControl.h"
#include "com/hall/setPanel/control/NewGuideScene2Control.h"
#include "com/hall/setPanel/view/HelpPanel.h"
#include "com/hall/setPanel/view/NewGuidePanel.h"
#include "com/hall/setPanel/view/NewGuideScene1.h"
#include "com/hall/setPanel/view/NewGuideScene1Step.h"
#include "com/hall/setPanel/view/NewGuideScene2.h"
#include "com/hall/setPanel/view/NewGuideScene2Step.h"
#include "com/hall/setPanel/view/SetPanel.h"
#include "devserver/DevServer.h"
#include "platform/display/Button.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Texture.h"

#include <cstring>
#include <fstream>
#include <random>

using namespace setpanel_test;
using com::core::FlurryType;
using com::core::PlayerDataBase;
namespace ctl = com::hall::setPanel::control;
namespace view = com::hall::setPanel::view;

namespace {
// Notes whether a guide was still on the popup layer when the report was asked for.
class OrderLobby : public ReportingLobby {
public:
    void updateIsNewPlayer(const std::string& value) override {
        for (auto& c : Main::instance()->popupLayer->children())
            if (std::dynamic_pointer_cast<view::NewGuidePanel>(c)) guideAtReport = true;
        ReportingLobby::updateIsNewPlayer(value);
    }
    bool guideAtReport = false;
};

class Guide : public SetPanelTest {
protected:
    // The development server with one guest player, whom the client is logged in as.
    void startServer(bool isNew = true, std::int64_t coins = 10000) {
        World::startServer();
        playerId = addPlayer("Guest", coins, "0", isNew);
        PlayerDataBase::instance().playerId = playerId;
        PlayerDataBase::instance().isNewPlayer = isNew;
        PlayerDataBase::instance().haveMoney = double(coins);
    }

    bool reportEnded() {
        return com::hall::service::HttpUpdatePlayerInfoData::getInstance()->requestsUnderWay() == 0;
    }
    std::vector<devserver::RecordedRequest> reportsSent() {
        return server ? requestsOf("updateIsNewPlayer") : std::vector<devserver::RecordedRequest>{};
    }

    std::shared_ptr<view::NewGuidePanel> guide() {
        for (auto& c : root()->popupLayer->children())
            if (auto g = std::dynamic_pointer_cast<view::NewGuidePanel>(c)) return g;
        return nullptr;
    }
    // Opens the guide as the lobby does and waits for it to be built.
    std::shared_ptr<view::NewGuidePanel> openGuide() {
        lobby->showNewGuidePanel();
        settleAll();
        auto g = guide();
        return g && g->newguideScene1 ? g : nullptr;
    }
    void press(const std::shared_ptr<platform::Button>& b) {
        ASSERT_TRUE(b);
        auto at = app->centreOf(*b);
        app->tap(at.x, at.y);
        app->frame();
    }
    std::shared_ptr<view::NewGuideScene1> scene1() {
        auto g = guide();
        return g ? g->newguideScene1 : nullptr;
    }
    std::shared_ptr<view::NewGuideScene2> scene2() {
        auto g = guide();
        return g ? g->newguideScene2 : nullptr;
    }
    // From step 1 of scene 1 to its step n, answering right.
    void toScene1Step(int n) {
        if (n >= 2) press(scene1()->newguideScene1Step1->newbie_startB);
        if (n >= 3) press(scene1()->newguideScene1Step2->newbie_nextB);
        if (n >= 4) {
            press(scene1()->newguideScene1Step3->newbie_tap1_bB);
            press(scene1()->newguideScene1Step3->newbie_nextB);
        }
    }
    // From step 1 of scene 1 to step n of scene 2.
    void toScene2Step(std::uint32_t n) {
        toScene1Step(4);
        press(scene1()->newguideScene1Step4->newbie_tap1_bB);
        press(scene1()->newguideScene1Step4->newbie_nextB);
        for (std::uint32_t i = 1; i < n; ++i)
            touchScene2();
    }
    // A finger down and up on the table, away from everything.
    void touchScene2() {
        app->tap(60, 620);
        app->frame();
    }

    static bool noGuideInstance() {
        return !ctl::NewGuidePanelControl::instance() && !ctl::NewGuideScene1Control::instance() &&
               !ctl::NewGuideScene1Step1Control::instance() && !ctl::NewGuideScene1Step2Control::instance() &&
               !ctl::NewGuideScene1Step3Control::instance() && !ctl::NewGuideScene1Step4Control::instance() &&
               !ctl::NewGuideScene2Control::instance();
    }
    static bool hasChild(const platform::Sprite& s, const std::string& name) {
        for (auto& c : s.children())
            if (c->name() == name) return true;
        return false;
    }

    std::string playerId;
};

std::shared_ptr<platform::Texture> tex(const char* name) {
    return com::core::util::SharedAssets::texture(name);
}
} // namespace

// The first opening loads the guide's atlases behind the loading screen, then scene 1 goes
// step by step to scene 2.
TEST_F(Guide, SceneOneStepByStep) {
    lobby->showNewGuidePanel();
    EXPECT_TRUE(loadingShown());
    ASSERT_TRUE(guide());
    EXPECT_EQ(guide()->numChildren(), 0); // empty while it loads
    settleAll();
    auto g = guide();
    ASSERT_TRUE(g && g->newguideScene1);
    EXPECT_EQ(events->count(FlurryType::FLURRY_NEWGUIDEACTIVITY), 1);
    EXPECT_EQ(ctl::NewGuidePanelControl::instance(), g->control());
    auto s = g->newguideScene1;
    EXPECT_EQ(s->bgI->blendMode(), platform::BlendMode::None);
    EXPECT_EQ(s->girlI->texture(), tex("newbie_girl"));
    ASSERT_TRUE(s->newguideScene1Step1);
    EXPECT_EQ(s->contentS->numChildren(), 1);
    app->screenshot("guide_scene1_step1.png");

    press(s->newguideScene1Step1->newbie_startB);
    EXPECT_EQ(events->count(FlurryType::FLURRY_NEWGUIDEACTIVITY_START_EVENT), 1);
    ASSERT_TRUE(s->newguideScene1Step2);
    EXPECT_FALSE(s->newguideScene1Step1);
    EXPECT_FALSE(ctl::NewGuideScene1Step1Control::instance());
    EXPECT_EQ(s->contentS->numChildren(), 1);
    app->screenshot("guide_scene1_step2.png");

    press(s->newguideScene1Step2->newbie_nextB);
    auto step3 = s->newguideScene1Step3;
    ASSERT_TRUE(step3);
    EXPECT_FALSE(step3->wrongShown());
    EXPECT_FALSE(step3->rightShown());
    EXPECT_FALSE(step3->newbie_nextB->visible());
    app->screenshot("guide_scene1_step3.png");
    press(step3->newbie_tap1_aB);
    app->screenshot("guide_scene1_step3_wrong.png");
    press(step3->newbie_tap1_bB);
    EXPECT_EQ(s->girlI->texture(), tex("newbie_girl_smile"));
    app->screenshot("guide_scene1_step3_right.png");

    // Step 4 starts with the neutral face after the smile.
    press(step3->newbie_nextB);
    auto step4 = s->newguideScene1Step4;
    ASSERT_TRUE(step4);
    EXPECT_EQ(s->girlI->texture(), tex("newbie_girl"));
    EXPECT_FALSE(step4->newbie_nextB->visible());
    app->screenshot("guide_scene1_step4.png");
    press(step4->newbie_tap1_aB);
    app->screenshot("guide_scene1_step4_wrong.png");
    press(step4->newbie_tap1_bB);
    app->screenshot("guide_scene1_step4_right.png");

    // Enter: scene 1 and its controls go; a new scene 2 at step 1 (the press itself counts not).
    std::weak_ptr<view::NewGuideScene1> gone = s;
    press(step4->newbie_nextB);
    s.reset();
    step3.reset();
    step4.reset();
    EXPECT_TRUE(!gone.lock() || gone.lock()->isDisposed());
    EXPECT_FALSE(g->newguideScene1);
    ASSERT_TRUE(g->newguideScene2);
    EXPECT_EQ(g->numChildren(), 1);
    EXPECT_EQ(g->newguideScene2->currentIndex, 1u);
    EXPECT_FALSE(ctl::NewGuideScene1Control::instance());
    EXPECT_FALSE(ctl::NewGuideScene1Step4Control::instance());
    EXPECT_TRUE(ctl::NewGuideScene2Control::instance());
    EXPECT_FALSE(missingTextureTraced());
    EXPECT_FALSE(lobby->called("updateIsNewPlayer:false"));
}

// Every screen of the guide at 1280x720, where the design stage stretches unevenly: scene 1's
// steps with both answers of each quiz, and scene 2's nine steps.
class GuideAt1280x720 : public Guide {
protected:
    GuideAt1280x720() { width = 1280, height = 720; }
    void shot(const std::string& name) { app->screenshot("guide_" + name + "_1280x720.png"); }
};

TEST_F(GuideAt1280x720, EveryStep) {
    fitScreen();
    PlayerDataBase::instance().isNewPlayer = true;
    ASSERT_TRUE(openGuide());
    auto s = scene1();
    shot("scene1_step1");
    press(s->newguideScene1Step1->newbie_startB);
    shot("scene1_step2");
    press(s->newguideScene1Step2->newbie_nextB);
    for (int quiz = 3; quiz <= 4; ++quiz) {
        std::shared_ptr<view::NewGuideQuizStep> step = s->newguideScene1Step3;
        if (quiz == 4) step = s->newguideScene1Step4;
        ASSERT_TRUE(step) << quiz;
        const std::string name = "scene1_step" + std::to_string(quiz);
        shot(name);
        press(step->newbie_tap1_aB);
        shot(name + "_wrong");
        press(step->newbie_tap1_bB);
        shot(name + "_right");
        press(step->newbie_nextB);
    }
    auto s2 = scene2();
    ASSERT_TRUE(s2);
    for (std::uint32_t n = 1; n <= 9; ++n) {
        ASSERT_EQ(s2->currentIndex, n);
        shot("scene2_step" + std::to_string(n));
        if (n < 9) touchScene2();
    }
    EXPECT_FALSE(missingTextureTraced());
}

// The last answer decides: marks, face, speech text, and the forward button (a hidden one
// cannot be pressed), in both quizzes.
TEST_F(Guide, QuizzesFollowTheLastAnswer) {
    for (int quiz = 3; quiz <= 4; ++quiz) {
        for (const char* answers : {"A", "B", "AB", "BA", "BBA"}) {
            auto g = openGuide();
            ASSERT_TRUE(g);
            toScene1Step(quiz == 3 ? 3 : 4);
            auto s = scene1();
            std::shared_ptr<view::NewGuideQuizStep> step;
            if (quiz == 3)
                step = s->newguideScene1Step3;
            else
                step = s->newguideScene1Step4;
            ASSERT_TRUE(step);
            for (const char* a = answers; *a; ++a)
                press(*a == 'A' ? step->newbie_tap1_aB : step->newbie_tap1_bB);
            const bool right = answers[std::strlen(answers) - 1] == 'B';
            const std::string label = std::to_string(quiz) + ":" + answers;
            EXPECT_EQ(step->rightShown(), right) << label;
            EXPECT_EQ(step->wrongShown(), !right) << label;
            EXPECT_EQ(step->newbie_nextB->visible(), right) << label;
            EXPECT_EQ(s->girlI->texture(), tex(right ? "newbie_girl_smile" : "newbie_girl")) << label;
            auto expected =
                tex(right ? (quiz == 3 ? "newbie_tap1_right" : "newbie_tap3_right") : "newbie_tap1_wrong");
            EXPECT_EQ(step->talkImage()->texture(), expected) << label;
            EXPECT_FLOAT_EQ(step->talkImage()->height(), float(expected->height())) << label;
            if (!right) {
                // Where the hidden forward button is, a press does nothing.
                auto at = app->centreOf(*step->newbie_nextB);
                app->tap(at.x, at.y);
                app->frame();
                EXPECT_EQ(quiz == 3 ? bool(scene1()->newguideScene1Step3)
                                    : bool(scene1()->newguideScene1Step4),
                          true)
                    << label;
            }
            ctl::NewGuidePanelControl::instance()->dispose();
            EXPECT_TRUE(noGuideInstance()) << label;
        }
    }
}

// Skip: logged, closed, nothing sent, the player still new; the guide's two pages go with it
// (the table's it brought along stays); the next lobby entry meets the guide again at step 1,
// loaded again behind the loading screen as at first, and logs its opening again. A sign-in
// popup beneath is there, and closes, once the guide is gone.
TEST_F(Guide, SkipLeavesThePlayerNewAndTheSignInBeneath) {
    auto held = [](const char* page) {
        for (const auto* t : platform::Texture::heldPages())
            if (t->name == page) return true;
        return false;
    };
    lobby->showSignPanle();
    ASSERT_TRUE(openGuide());
    EXPECT_TRUE(held("hall_newbie1") && held("hall_newbie2") && held("desk2"));
    ASSERT_EQ(root()->popupLayer->numChildren(), 2);
    EXPECT_EQ(root()->popupLayer->getChildAt(0)->name(), "SignPanle");
    EXPECT_EQ(root()->popupLayer->getChildAt(1), guide());
    press(scene1()->newguideScene1Step1->newbie_skipB);
    EXPECT_EQ(events->count(FlurryType::FLURRY_NEWGUIDEACTIVITY_SKIP_EVENT), 1);
    EXPECT_FALSE(guide());
    EXPECT_TRUE(noGuideInstance());
    EXPECT_TRUE(PlayerDataBase::instance().isNewPlayer);
    EXPECT_FALSE(lobby->called("updateIsNewPlayer:false"));
    ASSERT_EQ(root()->popupLayer->numChildren(), 1);
    ASSERT_TRUE(app->tap("closeBtn"));
    app->step(0.5);
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    EXPECT_TRUE(lobbyButtonWorks());
    EXPECT_FALSE(held("hall_newbie1") || held("hall_newbie2"));
    EXPECT_FALSE(root()->asset->hasTexture(view::NewGuidePanel::MARKER));
    EXPECT_TRUE(held("desk2"));

    enterLobby();
    lobby->showNewGuidePanel();
    EXPECT_TRUE(loadingShown());
    settleAll();
    ASSERT_TRUE(scene1() && scene1()->newguideScene1Step1);
    EXPECT_TRUE(held("hall_newbie1") && held("hall_newbie2"));
    EXPECT_EQ(events->count(FlurryType::FLURRY_NEWGUIDEACTIVITY), 2);
    app->screenshot("guide_loaded_again.png");
    EXPECT_FALSE(missingTextureTraced());
}

// "More" adds a settings popup on the help tab beneath the guide at every press; the guide
// stays on top at step 2; each popup closes by its own button after the guide has gone.
TEST_F(Guide, MoreStacksHelpPopupsBeneathTheGuide) {
    ASSERT_TRUE(openGuide());
    toScene1Step(2);
    press(scene1()->newguideScene1Step2->newbie_moreB);
    settleAll(); // the first loads the fourth lobby atlas
    press(scene1()->newguideScene1Step2->newbie_moreB);
    settleAll();
    EXPECT_EQ(std::count(lobby->calls.begin(), lobby->calls.end(), "showHelpPanel:index"), 2);
    std::vector<std::shared_ptr<view::SetPanel>> popups;
    for (auto& c : lobby->content->children())
        if (auto p = std::dynamic_pointer_cast<view::SetPanel>(c)) popups.push_back(p);
    ASSERT_EQ(popups.size(), 2u);
    for (auto& p : popups)
        EXPECT_EQ(p->shownTab(), p->helpPanel);
    ASSERT_TRUE(scene1()->newguideScene1Step2);
    EXPECT_EQ(root()->popupLayer->getChildAt(-1), guide());
    ctl::NewGuidePanelControl::instance()->dispose();
    EXPECT_FALSE(popups[0]->isDisposed());
    EXPECT_FALSE(popups[1]->isDisposed());
    press(popups[1]->backB);
    app->step(0.5);
    EXPECT_TRUE(popups[1]->isDisposed());
    EXPECT_FALSE(popups[0]->isDisposed());
    EXPECT_EQ(popups[0]->getPanel()->scaleX(), 1);
    press(popups[0]->backB);
    app->step(0.5);
    EXPECT_TRUE(popups[0]->isDisposed());
    EXPECT_TRUE(lobbyButtonWorks());
}

// A finger going down moves one step on; sliding or lifting moves nothing; one event with
// several fingers counts once. Each step: one at a time, its veil, its pointer last.
TEST_F(Guide, SceneTwoStepsAndTheTouchRule) {
    startServer(true);
    ASSERT_TRUE(openGuide());
    toScene2Step(1);
    auto s = scene2();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->bgI->blendMode(), platform::BlendMode::None);
    EXPECT_EQ(s->currentIndex, 1u);
    touch(*s->bgI, {platform::TouchPhase::Moved});
    touch(*s->bgI, {platform::TouchPhase::Ended});
    touch(*s->bgI, {platform::TouchPhase::Stationary});
    EXPECT_EQ(s->currentIndex, 1u);
    touch(*s->bgI, {platform::TouchPhase::Began, platform::TouchPhase::Began, platform::TouchPhase::Began});
    EXPECT_EQ(s->currentIndex, 2u);
    // A second finger going down while the first stays: its own event, one more step.
    app->touchDown(60, 620, 0);
    app->touchDown(200, 620, 1);
    app->touchUp(60, 620, 0);
    app->touchUp(200, 620, 1);
    app->frame();
    EXPECT_EQ(s->currentIndex, 4u);

    // Back to a fresh scene 2 for the screens of all nine steps.
    ctl::NewGuidePanelControl::instance()->dispose();
    ASSERT_TRUE(openGuide());
    toScene2Step(1);
    s = scene2();
    ASSERT_TRUE(s);
    for (std::uint32_t n = 1; n <= 9; ++n) {
        auto step = s->currentStep();
        ASSERT_TRUE(step) << n;
        EXPECT_EQ(step->step(), n);
        EXPECT_EQ(s->contentS->numChildren(), 1) << n;
        EXPECT_FLOAT_EQ(step->veilI->width(), 1440) << n;
        EXPECT_FLOAT_EQ(step->veilI->height(), 900) << n;
        const float veil[] = {0.5f, 0.5f, 0.5f, 0.8f, 0.8f, 0.5f, 0.8f, 0.0f, 0.8f};
        EXPECT_FLOAT_EQ(step->veilI->alpha(), veil[n - 1]) << n;
        EXPECT_EQ(hasChild(*step, "newbie_pokerseen"), n == 1) << n;
        EXPECT_EQ(hasChild(*step, "newbie_gameword_bg"), n != 6 && n != 7) << n;
        EXPECT_EQ(hasChild(*step, "game_choose"), n == 6) << n;
        EXPECT_EQ(bool(step->receiveB), n == 9) << n;
        if (n == 8) {
            EXPECT_EQ(step->getChildIndex(step->veilI.get()), 0); // nothing under it
        }
        if (n == 9) {
            // The reward centred on the stage, top to bottom without overlapping, and the button
            // clear of the local seat's name plate (the seat picture's lower part).
            auto bounds = [&](const std::shared_ptr<platform::DisplayObject>& o) {
                EXPECT_TRUE(o);
                return o ? o->getBounds(step.get()) : platform::Rect{};
            };
            const auto gold = bounds(step->getChildByName("newbie_reward_gold")),
                       amount = bounds(step->getChildByName("newbie_reward_2000")),
                       button = bounds(step->receiveB),
                       seat = bounds(step->getChildByName("newbie_playerup"));
            for (const auto& r : {gold, amount, button})
                EXPECT_NEAR(r.x + r.width / 2, 720, 0.5);
            EXPECT_LE(gold.bottom(), amount.y);
            EXPECT_LE(amount.bottom(), button.y);
            EXPECT_LE(button.bottom(), seat.y + seat.height * 0.64);
            // The dimmed caption's lines stay behind the card rather than peeking out below it.
            const auto caption = bounds(step->getChildByName("newbie_gameword_tep4"));
            EXPECT_LE(gold.y, caption.y);
            EXPECT_GE(gold.bottom(), caption.bottom());
        }
        const bool pointed = n <= 6;
        auto last = step->getChildAt(-1)->name();
        EXPECT_EQ(last == "newbie_guide" || last == "newbie_guide_anti", pointed) << n;
        for (auto& c : step->children())
            if (c != step->receiveB) {
                EXPECT_FALSE(c->touchable()) << n << " " << c->name();
            }
        app->screenshot("guide_scene2_step" + std::to_string(n) + ".png");
        if (n < 9) touchScene2();
    }
    EXPECT_FALSE(missingTextureTraced());

    // The receive button's touch is a touch like any other: the guide closes, then reports.
    press(s->currentStep()->receiveB);
    EXPECT_FALSE(guide());
    EXPECT_TRUE(noGuideInstance());
    EXPECT_EQ(std::count(lobby->calls.begin(), lobby->calls.end(), "updateIsNewPlayer:false"), 1);
}

// A player who is no longer new: the touch at step 8 closes the guide; nothing is sent or
// logged.
TEST_F(Guide, NotNewEndsAfterStepEight) {
    startServer(false);
    enterLobby<ReportingLobby>();
    ASSERT_TRUE(openGuide());
    toScene2Step(8);
    ASSERT_TRUE(scene2());
    EXPECT_EQ(scene2()->currentIndex, 8u);
    touchScene2();
    EXPECT_FALSE(guide());
    EXPECT_TRUE(noGuideInstance());
    EXPECT_FALSE(lobby->called("updateIsNewPlayer:false"));
    idle();
    EXPECT_TRUE(reportsSent().empty());
    EXPECT_EQ(events->count(FlurryType::FLURRY_NEWGUIDEACTIVITY_RECEIVE_EVENT), 0);
}

// The report reaches the server with the player and "false", the reward is credited once,
// and the balance past 2^31 reaches the card whole, with separators.
TEST_F(Guide, CompletionReportIsCreditedOnce) {
    startServer(true, 2147483000);
    enterLobby<OrderLobby>();
    ASSERT_TRUE(openGuide());
    toScene2Step(9);
    touchScene2();
    EXPECT_FALSE(guide());
    ASSERT_TRUE(pumpUntil([&] { return reportEnded() && !reportsSent().empty(); }));
    auto sent = reportsSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].datas, R"({"playerId":")" + playerId + R"(","isNewPlayer":"false"})");
    EXPECT_TRUE(sent[0].signOk);
    EXPECT_FALSE(PlayerDataBase::instance().isNewPlayer);
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 2147485000.0);
    EXPECT_TRUE(lobby->called("updateCoins:2,147,485,000"));
    EXPECT_FALSE(root()->busyScene->visible());
    EXPECT_EQ(server->store().find(playerId)->coins, 2147485000);
    EXPECT_FALSE(std::static_pointer_cast<OrderLobby>(lobby)->guideAtReport); // closed first
    EXPECT_EQ(events->count(FlurryType::FLURRY_NEWGUIDEACTIVITY_RECEIVE_EVENT), 1);

    // Through the guide again: no reward step now, nothing more sent or credited.
    ASSERT_TRUE(openGuide());
    toScene2Step(8);
    touchScene2();
    EXPECT_FALSE(guide());
    idle();
    EXPECT_EQ(reportsSent().size(), 1u);
    EXPECT_EQ(server->store().find(playerId)->coins, 2147485000);
}

// The mark of step 6 is the table's; without its atlas the step leaves it out, with no
// missing picture.
TEST_F(Guide, PkMarkLeftOutWhileTheTableAtlasIsMissing) {
    loadGroups({{"hall", {"hall_newbie1", "hall_newbie2"}}});
    ASSERT_FALSE(root()->asset->hasTexture("game_choose"));
    ASSERT_TRUE(openGuide());
    toScene2Step(6);
    ASSERT_TRUE(scene2());
    auto step = scene2()->currentStep();
    ASSERT_EQ(step->step(), 6u);
    EXPECT_FALSE(hasChild(*step, "game_choose"));
    EXPECT_FALSE(missingTextureTraced());
}

// Every way out of the guide leaves a lobby that works: no guide and no guide control left,
// no loading screen or busy overlay up, a lobby button that answers, the sign-in popup
// beneath still there to close, and the player new unless a report passed.
namespace {
enum class Way {
    SwitchWhileLoading,
    AtlasMissing,
    Skip,
    SwitchInScene1,
    SwitchInScene2,
    EighthNotNew,
    Passes,
    Refused,
    Fails
};
struct Exit {
    const char* name;
    Way way;
    int step; // the step of a scene switch
    bool newPlayer;
};
std::vector<Exit> exits() {
    std::vector<Exit> v = {{"switchWhileLoading", Way::SwitchWhileLoading, 0, true},
                           {"atlasMissing", Way::AtlasMissing, 0, true},
                           {"skip", Way::Skip, 0, true}};
    for (int n = 1; n <= 4; ++n)
        v.push_back({"switchScene1Step", Way::SwitchInScene1, n, true});
    for (int n = 1; n <= 9; ++n)
        v.push_back({"switchScene2Step", Way::SwitchInScene2, n, true});
    v.push_back({"eighthTouchNotNew", Way::EighthNotNew, 0, false});
    v.push_back({"reportPasses", Way::Passes, 0, true});
    v.push_back({"reportRefused", Way::Refused, 0, true});
    v.push_back({"reportFails", Way::Fails, 0, true});
    return v;
}

void PrintTo(const Exit& e, std::ostream* os) {
    *os << e.name << e.step;
}

class GuideExit : public Guide, public ::testing::WithParamInterface<Exit> {};
} // namespace

TEST_P(GuideExit, LeavesAUsableLobby) {
    const Exit& e = GetParam();
    startServer(e.newPlayer);
    enterLobby<ReportingLobby>();
    lobby->showSignPanle();
    bool switched = false, alert = false;
    std::shared_ptr<view::NewGuidePanel> held; // a guide switched away while it loads
    if (e.way == Way::AtlasMissing) {
        auto empty = storage / "no-install";
        fs::create_directories(empty);
        platform::Files::setInstallDir(empty);
    }
    lobby->showNewGuidePanel();
    switch (e.way) {
    case Way::SwitchWhileLoading:
        ASSERT_TRUE(loadingShown());
        held = guide();
        root()->mainControl->cutoverGame("Dravik_hall");
        switched = true;
        break;
    case Way::AtlasMissing:
        alert = true;
        break;
    default:
        settleAll();
        ASSERT_TRUE(scene1());
        break;
    }
    if (e.way == Way::Skip) press(scene1()->newguideScene1Step1->newbie_skipB);
    if (e.way == Way::SwitchInScene1) {
        toScene1Step(e.step);
        root()->mainControl->cutoverGame("Dravik_hall");
        switched = true;
    }
    if (e.way == Way::SwitchInScene2) {
        toScene2Step(std::uint32_t(e.step));
        ASSERT_TRUE(scene2());
        ASSERT_EQ(scene2()->currentIndex, std::uint32_t(e.step));
        root()->mainControl->cutoverGame("Dravik_hall");
        switched = true;
    }
    if (e.way == Way::EighthNotNew) {
        toScene2Step(8);
        touchScene2();
    }
    if (e.way == Way::Refused) server->setFault("updateIsNewPlayer", devserver::Fault::refuse("Try later"));
    if (e.way == Way::Fails) server->setFault("updateIsNewPlayer", devserver::Fault::drop());
    const bool reports = e.way == Way::Passes || e.way == Way::Refused || e.way == Way::Fails;
    if (reports) {
        toScene2Step(9);
        touchScene2();
        ASSERT_TRUE(pumpUntil([&] { return reportEnded() && !reportsSent().empty(); }));
        alert = e.way == Way::Fails;
    }
    if (switched) enterLobby<ReportingLobby>(); // the switch built a new lobby

    ASSERT_TRUE(app->runUntil([&] { return !loadingShown(); }, 5));
    app->step(0.5);
    EXPECT_FALSE(guide());
    EXPECT_TRUE(noGuideInstance());
    EXPECT_FALSE(root()->busyScene->visible());
    EXPECT_EQ(bool(root()->alertScene), alert);
    if (e.way == Way::Fails) {
        EXPECT_EQ(root()->alertScene->tipsT->text(), com::core::util::HttpDataBase::BAD_CONNECTION_TEXT);
    }
    if (e.way == Way::Refused) {
        EXPECT_EQ(root()->flutterPanel->text(), "Try later");
    }
    if (alert) {
        ASSERT_TRUE(app->tap("alertOk"));
        app->step(0.5);
    }
    // The sign-in popup beneath outlives the guide, unless the scene switch took both; once it
    // is closed the lobby answers.
    if (!switched) {
        ASSERT_EQ(root()->popupLayer->numChildren(), 1);
        EXPECT_EQ(root()->popupLayer->getChildAt(0)->name(), "SignPanle");
        ASSERT_TRUE(app->tap("closeBtn"));
        app->step(0.5);
    }
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    EXPECT_TRUE(lobbyButtonWorks());
    EXPECT_EQ(PlayerDataBase::instance().isNewPlayer, e.newPlayer && e.way != Way::Passes);
    EXPECT_EQ(reportsSent().size(), reports ? 1u : 0u);
    EXPECT_EQ(server->store().find(playerId)->isNew, e.newPlayer && e.way != Way::Passes);
    // Nothing of a guide left on the layers, not even one built after the switch.
    app->step(2);
    EXPECT_FALSE(guide());
    EXPECT_TRUE(noGuideInstance());
    if (held) {
        EXPECT_TRUE(held->isDisposed());
        EXPECT_FALSE(held->newguideScene1);
        EXPECT_EQ(held->numChildren(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, GuideExit, ::testing::ValuesIn(exits()), [](const auto& info) {
    return std::string(info.param.name) + (info.param.step ? std::to_string(info.param.step) : "");
});
