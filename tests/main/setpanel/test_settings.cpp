// The settings popup on the lobby's layer: its openers and tabs, the volume sliders, closing,
// the guide button, and an atlas found nowhere.

#include "SetPanelFixture.h"

#include "com/component/Slider.h"
#include "com/core/BaseConfig.h"
#include "com/core/FlurryType.h"
#include "com/hall/setPanel/control/SetPanelControl.h"
#include "com/hall/setPanel/control/SetPanelIndexControl.h"
#include "com/hall/setPanel/view/HelpPanel.h"
#include "com/hall/setPanel/view/NewGuidePanel.h"
#include "com/hall/setPanel/view/SetPanel.h"
#include "com/hall/setPanel/view/SetPanelIndex.h"
#include "platform/display/Button.h"
#include "platform/media/Sound.h"

#include <cmath>

using namespace setpanel_test;
using com::core::BaseConfig;
using com::core::FlurryType;
using com::hall::setPanel::control::SetPanelControl;
using com::hall::setPanel::control::SetPanelIndexControl;
using com::hall::setPanel::view::SetPanel;

namespace {
class Settings : public SetPanelTest {
protected:
    // The popups on the lobby's layer, bottom first.
    std::vector<std::shared_ptr<SetPanel>> popups() {
        std::vector<std::shared_ptr<SetPanel>> out;
        for (auto& c : lobby->content->children())
            if (auto p = std::dynamic_pointer_cast<SetPanel>(c)) out.push_back(p);
        return out;
    }
    std::shared_ptr<SetPanel> open(const std::string& menu = "index") {
        lobby->showsetPanel(menu);
        settleAll();
        auto list = popups();
        return list.empty() ? nullptr : list.back();
    }
    // Drags a slider's knob from its centre to a place on the track (0 = left end, 1 = right).
    void dragKnob(com::component::Slider& s, double to, double seconds = 0.2) {
        auto from = app->centreOf(*s.topI);
        auto left = s.localToGlobal({0, 0});
        auto right = s.localToGlobal({float(s.currentWidth()), 0});
        float x = float(left.x + (right.x - left.x) * to);
        app->drag(from, {x, from.y}, seconds);
        app->frame();
    }
};
} // namespace

TEST(SettingsVolume, KnobPlacesBecomeWholeVolumes) {
    struct Case {
        double position;
        std::uint32_t volume;
    };
    for (auto c : {Case{0.29, 28}, Case{0.5, 50}, Case{0.999, 99}, Case{1, 100}, Case{1.7, 100}, Case{0, 0},
                   Case{-0.3, 0}, Case{0.004, 0}, Case{std::nan(""), 0}})
        EXPECT_EQ(SetPanelIndexControl::volumeAt(c.position), c.volume) << c.position;
}

// The settings button's popup: built on the lobby's layer once the fourth atlas has loaded
// behind the loading screen, the main tab alone, both knobs at 50.
TEST_F(Settings, MainTabOpensWithTheVolumesWhereTheyStand) {
    lobby->showsetPanel("index");
    EXPECT_TRUE(loadingShown());
    auto list = popups();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0]->built()); // its dimmer only, while the atlas loads
    settleAll();
    auto popup = list[0];
    ASSERT_TRUE(popup->built());
    EXPECT_EQ(popup->parent(), lobby->content.get());
    EXPECT_EQ(events->count(FlurryType::FLURRY_SETACTIVITY), 1);
    ASSERT_TRUE(popup->setPanelIndex);
    EXPECT_EQ(popup->shownTab(), popup->setPanelIndex);
    EXPECT_FALSE(popup->helpPanel);
    auto& sound = *popup->setPanelIndex->gameSoundSlider;
    auto& music = *popup->setPanelIndex->bgMusicSlider;
    EXPECT_NEAR(sound.sliderPosition(), 0.5, 1e-6);
    EXPECT_NEAR(music.sliderPosition(), 0.5, 1e-6);
    EXPECT_EQ(SetPanelControl::instance(), popup->control());
    app->screenshot("settings_main.png");
    EXPECT_FALSE(missingTextureTraced());
}

TEST_F(Settings, SlidersStoreAtMoveAndLiftOnly) {
    auto popup = open();
    ASSERT_TRUE(popup && popup->setPanelIndex);
    auto& sound = *popup->setPanelIndex->gameSoundSlider;
    auto& music = *popup->setPanelIndex->bgMusicSlider;
    platform::SoundMixer::clearCalls();

    // A touch-down alone moves the knob and stores nothing; the lift stores.
    auto knob = app->centreOf(*sound.topI);
    auto track = sound.localToGlobal({float(sound.currentWidth()) * 0.8f, 0});
    app->touchDown(track.x, knob.y); // on the track, not the knob: nothing
    app->touchUp(track.x, knob.y);
    app->frame();
    EXPECT_NEAR(sound.sliderPosition(), 0.5, 1e-6);
    app->touchDown(knob.x + 20, knob.y);
    app->frame();
    EXPECT_GT(sound.sliderPosition(), 0.5);
    EXPECT_EQ(BaseConfig::gameSoundVolume, 50u);
    app->touchUp(knob.x + 20, knob.y);
    app->frame();
    EXPECT_EQ(BaseConfig::gameSoundVolume, SetPanelIndexControl::volumeAt(sound.sliderPosition()));
    EXPECT_GT(BaseConfig::gameSoundVolume, 50u);

    // Past either end: 100 and 0. The effects slider plays nothing and leaves the music alone.
    dragKnob(sound, 1.4);
    EXPECT_EQ(BaseConfig::gameSoundVolume, 100u);
    dragKnob(sound, -0.5);
    EXPECT_EQ(BaseConfig::gameSoundVolume, 0u);
    EXPECT_TRUE(platform::SoundMixer::calls().empty());
    EXPECT_FALSE(lobby->called("updateHallSoundVolume"));
    EXPECT_EQ(BaseConfig::bgMusicVolume, 50u);

    // The music slider stores, then has the lobby music follow, at every move.
    dragKnob(music, 0.25);
    EXPECT_EQ(BaseConfig::bgMusicVolume, SetPanelIndexControl::volumeAt(music.sliderPosition()));
    EXPECT_NEAR(BaseConfig::bgMusicVolume, 25, 1);
    EXPECT_TRUE(lobby->called("updateHallSoundVolume"));
    auto musicMoves = std::count(lobby->calls.begin(), lobby->calls.end(), "updateHallSoundVolume");
    EXPECT_GE(musicMoves, 2); // moves and the lift
    const auto soundNow = BaseConfig::gameSoundVolume, musicNow = BaseConfig::bgMusicVolume;

    // A new popup shows the knobs where they were left; a fresh start shows 50 and 50.
    ASSERT_TRUE(app->tap("backB"));
    app->step(0.5);
    EXPECT_TRUE(popups().empty());
    auto again = open();
    ASSERT_TRUE(again && again->setPanelIndex);
    EXPECT_EQ(SetPanelIndexControl::volumeAt(again->setPanelIndex->gameSoundSlider->sliderPosition() + 1e-4),
              soundNow);
    EXPECT_EQ(SetPanelIndexControl::volumeAt(again->setPanelIndex->bgMusicSlider->sliderPosition() + 1e-4),
              musicNow);
    BaseConfig::resetForTests();
    EXPECT_EQ(BaseConfig::gameSoundVolume, 50u);
    EXPECT_EQ(BaseConfig::bgMusicVolume, 50u);
}

// The help button's popup shows the chart alone: fourteen pictures in their order, in two
// columns, none of them touchable. An unknown key builds the popup with no tab.
TEST_F(Settings, HelpShowsTheChartAndUnknownKeysNoTab) {
    lobby->showHelpPanel("index");
    settleAll();
    auto list = popups();
    ASSERT_EQ(list.size(), 1u);
    auto popup = list[0];
    ASSERT_TRUE(popup->helpPanel);
    EXPECT_EQ(popup->shownTab(), popup->helpPanel);
    EXPECT_FALSE(popup->setPanelIndex);
    auto& help = *popup->helpPanel;
    const std::vector<std::string> order = {
        "set_help_title", "set_help_line",       "set_help_trail",    "set_help_trailpoker",
        "set_help_Pure",  "set_help_Purepoker",  "set_help_Sequence", "set_help_Sequencepoker",
        "set_help_color", "set_help_colorpoker", "set_help_pair",     "set_help_pairpoker",
        "set_help_High",  "set_help_Highpoker"};
    ASSERT_EQ(help.numChildren(), 14);
    for (int i = 0; i < 14; ++i) {
        auto c = help.getChildAt(i);
        EXPECT_EQ(c->name(), order[size_t(i)]);
        EXPECT_FALSE(c->touchable());
        auto img = std::dynamic_pointer_cast<platform::Image>(c);
        ASSERT_TRUE(img && img->texture()) << order[size_t(i)];
    }
    EXPECT_FALSE(help.touchable());
    // Columns: the left holds ranks 1-3 above each other, the right 4-6; labels over their cards.
    auto at = [&](int i) { return help.getChildAt(i)->getBounds(&help); };
    for (int rank = 0; rank < 6; ++rank) {
        auto label = at(2 + 2 * rank), cards = at(3 + 2 * rank);
        EXPECT_NEAR(cards.y, label.bottom(), 0.5) << rank;
        if (rank % 3) {
            EXPECT_GT(label.y, at(2 + 2 * (rank - 1)).y) << rank;
        }
    }
    EXPECT_LT(at(2).right(), at(1).x);
    EXPECT_GT(at(8).x, at(1).right());
    // Within the background's inner frame, the tab's room, clear of its edges.
    auto chart = help.getBounds(popup->getPanel().get());
    EXPECT_GE(chart.y, SetPanel::kTabY);
    EXPECT_LE(chart.bottom(), SetPanel::kTabY + SetPanel::kTabHeight);
    EXPECT_GE(chart.x, SetPanel::kTabX);
    EXPECT_LE(chart.right(), SetPanel::kTabX + SetPanel::kTabWidth);
    app->screenshot("settings_help.png");
    EXPECT_FALSE(missingTextureTraced());

    // A key no tab has: the frame alone.
    auto other = open("nonsense");
    ASSERT_TRUE(other && other->built());
    EXPECT_EQ(other->shownTab(), nullptr);
    // A later key on the same popup switches the tab in place.
    other->control()->showPanelByType(SetPanel::FEEDBACK);
    EXPECT_EQ(other->shownTab(), other->feedbackPanel);
    other->control()->showPanelByType(SetPanel::HELP);
    EXPECT_EQ(other->shownTab(), other->helpPanel);
    EXPECT_EQ(other->feedbackPanel->parent(), nullptr);
}

// A second press while closing starts the closing again; the popup goes once, with the tab
// views that were off its panel.
TEST_F(Settings, ClosingRestartsOnAPressAndDisposesOnce) {
    auto popup = open();
    ASSERT_TRUE(popup);
    popup->control()->showPanelByType(SetPanel::HELP);
    std::weak_ptr<platform::DisplayObject> index = popup->setPanelIndex, help = popup->helpPanel;
    ASSERT_EQ(index.lock()->parent(), nullptr);
    int removed = 0;
    popup->addEventListener(platform::Event::REMOVED, [&removed, raw = popup.get()](platform::Event& e) {
        if (e.target() == raw) ++removed;
    });
    ASSERT_TRUE(app->tap("backB"));
    app->step(0.25);
    ASSERT_TRUE(app->tap("backB"));
    app->step(0.3);
    EXPECT_EQ(popup->parent(), lobby->content.get()); // still closing, from where it was
    EXPECT_FALSE(popup->isDisposed());
    app->step(0.2);
    EXPECT_TRUE(popup->isDisposed());
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(!index.lock() || index.lock()->isDisposed());
    EXPECT_TRUE(!help.lock() || help.lock()->isDisposed());
    EXPECT_FALSE(SetPanelControl::instance());
    EXPECT_FALSE(SetPanelIndexControl::instance());
    app->step(1);
    EXPECT_TRUE(lobbyButtonWorks());
}

// The guide button: logged, the settings close, and the guide opens above them at once, for
// a player who is not new as well.
TEST_F(Settings, GuideButtonOpensTheGuideAboveTheClosingPopup) {
    com::core::PlayerDataBase::instance().isNewPlayer = false;
    com::core::PlayerDataBase::instance().isneedNewGuideShow = false;
    auto popup = open();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(app->tap("newPlayerGuideB"));
    EXPECT_EQ(events->count(FlurryType::FLURRY_SETACTIVITY_NEWGUIDE_EVENT), 1);
    EXPECT_TRUE(com::core::PlayerDataBase::instance().isneedNewGuideShow);
    EXPECT_TRUE(lobby->called("showNewGuidePanel"));
    ASSERT_EQ(root()->popupLayer->numChildren(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<com::hall::setPanel::view::NewGuidePanel>(
        root()->popupLayer->getChildAt(0)));
    EXPECT_FALSE(popup->isDisposed()); // closing beneath the guide
    settleAll();
    EXPECT_TRUE(popup->isDisposed());
    EXPECT_TRUE(popups().empty());
}

// With the fourth atlas in neither folder: no loading screen left up, the error alert, and no
// popup on the lobby's layer.
TEST_F(Settings, AtlasFoundNowhereGivesTheAlertAndNoPopup) {
    auto empty = storage / "no-install";
    fs::create_directories(empty);
    platform::Files::setInstallDir(empty);
    lobby->showsetPanel("index");
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(lobby->content->numChildren(), 0);
    ASSERT_TRUE(root()->alertScene);
    EXPECT_EQ(root()->alertScene->tipsT->text(), com::core::util::HttpDataBase::ERROR_REPLY_TEXT);
    EXPECT_FALSE(SetPanelControl::instance());
    app->step(0.5);
    ASSERT_TRUE(app->tap("alertOk"));
    app->step(0.5);
    EXPECT_TRUE(lobbyButtonWorks());
}
