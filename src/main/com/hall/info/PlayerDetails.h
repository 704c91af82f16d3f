#pragma once

// The player-info popup: avatar, nickname (editable), ID and balance on the left; the server's
// statistics and the biggest hand on the right.

#include "com/hall/popup/LobbyPopup.h"
#include "com/hall/popup/PopupWidgets.h"
#include "platform/net/PictureLoader.h"
#include "platform/ui/TextInput.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace com::hall::info {

class PlayerDetailsControl;

// The frame of the player-info popup, shared by the avatar chooser: the background (from
// y = kFrameTop) with its close button, and the title over it.
popup::Frame infoFrame();
inline constexpr float kFrameTop = 50;

class PlayerIntroduction : public platform::Sprite {
public:
    PlayerIntroduction();

    std::shared_ptr<platform::Image> headerI;
    std::shared_ptr<platform::TextInput> nickNameT;
    std::shared_ptr<platform::Button> editnickNameB;
    std::shared_ptr<platform::Image> nickNameUnlineI;
    std::shared_ptr<platform::TextField> idT, coinsT;
    std::shared_ptr<platform::Button> addMoneyB;

    // The avatar of a stored value: "" (or an unknown single character) the default head, "0".."5"
    // a built-in avatar, an http(s) address the default head until its picture has loaded and
    // been cut to a circle. Any download still under way is dropped first.
    void showHeadValue(const std::string& value);
    // n is the avatar number "1".."6"; anything else changes nothing.
    void updateHead(const std::string& n);
    void updatenickName(const std::string& text);
    bool headLoading() const { return loader_.loading(); }

    void dispose() override;
    ~PlayerIntroduction() override;

private:
    void setHead(std::shared_ptr<platform::Texture> texture);
    platform::PictureLoader loader_;
};

class PlayerStatistical : public platform::Sprite {
public:
    PlayerStatistical();

    std::shared_ptr<platform::TextField> winsT, defeatT, roundsT, oddsT;
    std::array<std::shared_ptr<platform::Image>, 3> cards;

    void updatawinsNum(std::int64_t count);
    void updatadefeatNum(std::int64_t count);
    void updataroundsNum(const std::string& text);
    void updataoddsNum(const std::string& text);
    // Up to three faces of "suit,value;suit,value;...". A card without "," is skipped. Faces
    // that are not loaded yet appear once the table's card atlas has loaded (loaded for this
    // once, in the background); faces that do not exist at all are skipped.
    void updatabiggestNum(const std::string& text);

    // Win ratio in whole per cent, halves up, in 64-bit integers: "0%" without rounds.
    static std::string winRatio(std::int64_t wins, std::int64_t losses);
    // The face texture names of a biggest-hand text, in order, malformed cards left out.
    static std::vector<std::string> faceNames(const std::string& text);

private:
    void showFaces(bool mayLoad);
    std::string hand_;
};

class PlayerDetails : public com::hall::popup::LobbyPopup {
public:
    static std::shared_ptr<PlayerDetails> create();
    PlayerDetails();

    std::shared_ptr<platform::Button> closeBtn, loginOutB;
    std::shared_ptr<PlayerIntroduction> playerIntroduction;
    std::shared_ptr<PlayerStatistical> playerStatistical;

    // Fills the right column from the player record.
    void updatePlayerStatistical();
    void updataHaed(const std::string& n);
    void dispose() override;

private:
    std::shared_ptr<PlayerDetailsControl> control_;
};

} // namespace com::hall::info
