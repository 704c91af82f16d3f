#pragma once

#include "com/component/PopupBase.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

#include <functional>
#include <memory>
#include <string>

namespace com::teenpatti::view {

// Another player's profile at the table (head, name, id, coins, hands played, win ratio) with
// five gifts to throw at them. A gift or the close button closes it; the first of them is the
// only one that acts. A tap on the dimmer does nothing.
class PlayerInfoPanel : public com::component::PopupBase {
public:
    PlayerInfoPanel();

    // Set before init().
    int authz = -1;
    std::string playerId;
    std::string playerName;
    std::shared_ptr<platform::Texture> headPicTexture;
    double haveMoney = 0, allWin = 0, allLoss = 0;

    // Builds the texts and the head from the fields.
    void init();
    void showPanel() { easeInPanel(0.4); }
    void hidePanel(double time = 0.4);

    // A gift chosen: the popup's target seat and the kind.
    std::function<void(int authz, const std::string& kind)> onGift;

    // "4" and "75.00%" for 3 wins and 1 loss; "0" and "0.00%" for none.
    static std::string roundsText(double wins, double losses);
    static std::string winRatioText(double wins, double losses);

    std::shared_ptr<platform::Sprite> uiLayer;
    std::shared_ptr<platform::Image> bgI, game_photo_bg, headImg;
    std::shared_ptr<platform::Button> closeBtn, hc, rose, fz, xhs, egg;
    std::shared_ptr<platform::TextField> playerNameL, playerIdL, haveMoneyL, allWinL, winRatioL;

    bool closing() const { return closing_; }
    void dispose() override;

private:
    void pressed(const platform::Event& e);
    bool closing_ = false;
};

} // namespace com::teenpatti::view
