#pragma once

#include "com/component/ProgressBar.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/net/PictureLoader.h"

#include <memory>
#include <string>

namespace com::hall::main {

// The player card in the lobby's top-left corner: head picture, nickname and coin balance from
// the player record. Built as a chain of layers: the views and the head rule, the level bar (built
// and never shown), the balance, the nickname.
class PlayerInfoUI : public platform::Sprite {
public:
    static constexpr float HEAD_SIZE = 130;

    PlayerInfoUI();

    // Shown: the head (the only touchable child), its frame, the nickname, the coin icon and text.
    std::shared_ptr<platform::Image> headIconI, headFrameI, coinsI;
    std::shared_ptr<platform::TextField> nickName, coinsT;
    // Built and never added: card and coin backgrounds, level badge, bar and text.
    std::shared_ptr<platform::Image> playerBgI, goldBgI, lvBgI;
    std::shared_ptr<com::component::ProgressBar> lvProgressBar;
    std::shared_ptr<platform::TextField> lvProgressBarT;

    void updateLvProgressBarT(int value, int maximum);

    // The built-in avatar numbered 1..6 in the head's place; false (and the head as it was) when
    // the atlases hold no such avatar.
    bool showBuiltInHead(const std::string& number);
    // A texture in the head's place, at the head's first size.
    void setHeadTexture(std::shared_ptr<platform::Texture> texture);
    // The head of an avatar value: "0".."5" a built-in avatar, longer a picture from the network,
    // empty (or an avatar the atlases lack) the default head.
    void applyHead(const std::string& headUrl);
    // A picture from the network is under way.
    bool loadingHeadPicture() const { return headLoader_.loading(); }

    void dispose() override;

private:
    void onHeadPicture(platform::SurfacePtr picture);
    platform::PictureLoader headLoader_;
};

class PlayerInfoLV : public PlayerInfoUI {
public:
    PlayerInfoLV();
    void updateLvProgress(int value, int maximum);
};

class PlayerInfoCoins : public PlayerInfoLV {
public:
    PlayerInfoCoins();
    // The balance as decimal text, shown with thousands separators on its trailing digits.
    void updateCoins(const std::string& text = "0");
};

class PlayerInfo : public PlayerInfoCoins {
public:
    // The card of the player record as it is now.
    static std::shared_ptr<PlayerInfo> create();
    // The nickname, cut to 8 characters and "…".
    void updateNickName(const std::string& text);
};

} // namespace com::hall::main
