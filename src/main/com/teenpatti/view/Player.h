#pragma once

#include "com/teenpatti/view/DelayedSteps.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/net/PictureLoader.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace com::teenpatti::control {
struct SeatRecord;
}

namespace com::teenpatti::view {

class Poker;

// One seat of the table: head in its photo frame, name and coins, seen badge, turn countdown,
// dealer and PK marks, gift button and cards. Positions are in the seat's own coordinates, whose
// origin lies at the seat's screen position.
class Player : public platform::Sprite {
public:
    explicit Player(int authz);
    ~Player() override;

    // Where card i lies at a screen position, and its scale.
    static platform::Point cardPlace(int position, int i, float* scale = nullptr);
    static platform::Point dealerPlace(int position);
    static constexpr const char* kDefaultHead = "headIcon_1_150x150";
    // The largest a downloaded head is drawn: the size the built-in faces show inside the ring
    // (and the duel and the profile draw every head at), well inside the 150 a head may take.
    static constexpr float kMaxHead = 114;

    std::shared_ptr<platform::Sprite> pokerLayer;
    std::shared_ptr<platform::Sprite> headSprite;
    std::shared_ptr<platform::Sprite> headContentSprite;
    std::shared_ptr<platform::Sprite> headCdSprite;
    std::shared_ptr<platform::Image> headBg;
    std::shared_ptr<platform::Image> headPic;
    std::shared_ptr<platform::Texture> headPicTexture;
    std::shared_ptr<platform::Sprite> game_info_box_sprite;
    std::string playerName;
    std::shared_ptr<platform::TextField> playerNameL;
    std::string playerId;
    double haveMoney = 0;
    std::shared_ptr<platform::TextField> haveMoneyL;
    double allWin = std::numeric_limits<double>::quiet_NaN();
    double allLoss = std::numeric_limits<double>::quiet_NaN();
    int authz = -1;
    int authzT = -1;
    std::vector<std::shared_ptr<Poker>> pokers;
    bool isHavePlayer = false;
    bool isKanpai = false;
    bool isQipai = true;
    std::shared_ptr<platform::Sprite> gameSeeBoxSprite;
    std::shared_ptr<platform::TextField> gameSeeLabel;
    std::shared_ptr<platform::Button> game_gift;
    std::shared_ptr<platform::MovieClip> cdMovile;
    int initgibs_x = -20, initgibs_y = 130;
    int initgibs_x1 = 130, initgibs_y1 = 25;
    std::shared_ptr<platform::Image> pkIconI;
    std::shared_ptr<platform::Image> zhuangI;

    // What the seat reports (the desk sets them).
    std::function<void()> onGift;
    std::function<void()> onHeadTap;

    // The seat's record: the name stored cut to 10 and shown cut to 8 with "…"; the coins label
    // the short amount. Leaves the head alone.
    void init(const control::SeatRecord& record);
    // "0".."5" a built-in avatar, any other single character avatar 1, empty no picture, a longer
    // text a picture address ("%$" standing for "&").
    void initHead(const std::string& head);
    void changeInfoBoxPos(const std::string& layout);
    void changeGameSeeBoxSpriteForwadLeft();
    void reInit();
    void showOperation();
    void unShowOperation();
    void kanpai(const std::string& cardText);

    // The screen position this seat is drawn at (its own number until one is given).
    int position() const { return authzT >= 0 ? authzT : authz; }
    // Lays the badge, gift button, dealer mark and cards out for a screen position, at once.
    void place(int position);
    void setCoins(double coins);
    // Pops the seen badge in (only when it was hidden), or hides it.
    void showSeen(bool shown);
    void vacate();
    void snapshotCards();
    // A new face-down card starting at `from` (seat coordinates) after `delay`.
    void deal(platform::Point from, double delay);
    // The cards fly to `to`; the layer loses them 0.4 s later.
    void fold(platform::Point to);
    // Turns the three cards up from a card text; false (none turned) with fewer than three cards
    // or a text of fewer than three cards.
    bool faces(const std::string& cardText);
    void spread();
    void emptyCards();

    void dispose() override;

    // Tests.
    bool headLoading() const { return loader_ && loader_->loading(); }
    std::size_t pendingCleanups() const { return cleanups_.pendingCount(); }

private:
    void build();
    void showHead(std::shared_ptr<platform::Texture> texture, float maxSide);
    void removeHead();
    void cancelHead();
    void onHeadPicture(unsigned generation, platform::SurfacePtr picture);
    void onHeadTouch(platform::Event& e);

    std::unique_ptr<platform::PictureLoader> loader_;
    unsigned headGeneration_ = 0;
    DelayedSteps cleanups_;
    bool built_ = false;
};

} // namespace com::teenpatti::view
