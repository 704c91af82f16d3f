#pragma once

#include "com/hall/popup/LobbyPopup.h"

#include <array>
#include <memory>
#include <string>

namespace platform {
class Button;
class Image;
} // namespace platform

namespace com::hall::setPanel::control {
class SetPanelControl;
}

namespace com::hall::setPanel::view {

class SetPanelIndex;
class HelpPanel;
class AccountPanel;
class FeedbackPanel;

// The settings popup on the lobby's own layer: the volume sliders and the guide button
// ("index"), the hand-rank chart ("help"), the stored accounts ("accounts") and an empty
// feedback tab ("feedback"), one tab at a time in one panel. A new popup at every opening.
class SetPanel : public com::hall::popup::LobbyPopup {
public:
    static constexpr const char* INDEX = "index";
    static constexpr const char* ACCOUNTS = "accounts";
    static constexpr const char* HELP = "help";
    static constexpr const char* FEEDBACK = "feedback";
    // The room a tab has: the background's inner well, below the title bar.
    static constexpr float kTabX = 24, kTabY = 114, kTabWidth = 1072, kTabHeight = 580;

    // Logs the opening and builds the dimmer; nothing else until the tab key is set.
    SetPanel();
    // What the lobby's opener makes: a popup with its tab key set. Null when the popup gave
    // up at once (its atlas is nowhere), so that nothing is added to the lobby.
    static std::shared_ptr<SetPanel> create(const std::string& menu);

    // The tab key, write-only. The first setting builds the popup (at once, or once the
    // fourth lobby atlas has loaded behind the loading screen); a later one switches the tab.
    void CurrentSelectedMenu(const std::string& key);

    std::shared_ptr<platform::Button> backB;
    // One view per tab, made at its first showing and kept for the popup's life.
    std::shared_ptr<SetPanelIndex> setPanelIndex;
    std::shared_ptr<HelpPanel> helpPanel;
    std::shared_ptr<AccountPanel> accountPanel;
    std::shared_ptr<FeedbackPanel> feedbackPanel;

    bool built() const { return panel != nullptr; }
    const std::shared_ptr<control::SetPanelControl>& control() const { return control_; }
    // The tab view now on the panel, or null.
    std::shared_ptr<platform::DisplayObject> shownTab() const;

    void dispose() override;

private:
    void build();
    void showTab();
    std::array<std::shared_ptr<platform::DisplayObject>, 4> tabs() const;

    std::string menu_;
    bool menuSet_ = false;
    std::shared_ptr<platform::Image> bgI_, logoI_;
    std::shared_ptr<control::SetPanelControl> control_;
};

} // namespace com::hall::setPanel::view
