#pragma once

// The daily sign-in popup: the seven-day reward ladder, with today's card the only one that can
// be tapped. A claim credits the reward and closes the popup.

#include "com/hall/popup/LobbyPopup.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>
#include <vector>

namespace com::hall::sigin {

class SigninPanelControl;

// One day card. Its look follows from the day and the login day L (N: day N due today, N + 100:
// today's claimed): today, later (grey) or earlier/claimed (gold).
class SigninItem : public platform::Sprite {
public:
    enum class Look { Today, Later, Claimed };
    static Look lookFor(int day, int loginDay);

    // `text` is the amount, "," and "COINS".
    SigninItem(int day, int loginDay, const std::string& text);

    const int day;
    const Look look;
    // Only on today's card; a tap anywhere on the card presses it.
    std::shared_ptr<platform::Button> lightB;
    std::shared_ptr<platform::Image> face;
    std::shared_ptr<platform::TextField> dayT, amountT, coinsT;
};

class SignPanle : public popup::LobbyPopup {
public:
    static constexpr const char* CAPTION = "Daily login can receive more coin!";

    // Builds the popup, starts its opening and makes its control.
    static std::shared_ptr<SignPanle> create();
    SignPanle();

    std::shared_ptr<platform::Button> closeBtn;
    std::vector<std::shared_ptr<SigninItem>> items;
    std::shared_ptr<SigninItem> currentItem; // none when no day is today's
    std::shared_ptr<platform::TextField> captionT;

    void upDatatimes(const std::string& text);
    void dispose() override;

private:
    std::shared_ptr<SigninPanelControl> control_;
};

} // namespace com::hall::sigin
