#pragma once

#include "com/teenpatti/view/DelayedSteps.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::teenpatti::view {

// The PK duel: the two portraits slide in, the fire drops, the card pictures slide together,
// the PK word drops in, the lightning blinks and the portraits are labelled winner and loser.
// It reports nothing; the table's controller ends it.
class GamePkEffects : public platform::Sprite {
public:
    GamePkEffects();

    // Starts a run (a new one restarts it from the beginning).
    void starteffect(std::shared_ptr<platform::Texture> leftHead, const std::string& leftName,
                     std::shared_ptr<platform::Texture> rightHead, const std::string& rightName,
                     double moveTime = 0.6);

    std::shared_ptr<platform::Image> game_pk_fireI, game_pk_lightning1I, game_pk_lightning2I, game_pk_poker1I,
        game_pk_poker2I, game_pk_wordI, game_pk_lightI;
    std::shared_ptr<platform::Sprite> pkPlayer1, pkPlayer2;
    std::shared_ptr<platform::Image> pkPlayerPKresult1, pkPlayerPKresult2;
    std::shared_ptr<platform::Image> pkPlayerHead1, pkPlayerHead2;
    std::shared_ptr<platform::TextField> pkPlayerNameT1, pkPlayerNameT2;
    // The loser's portrait, set right after a run starts.
    std::shared_ptr<platform::Sprite> lossPlayer;

    std::int32_t fireY = 0, game_pk_poker1X = 0, game_pk_poker2X = 0, game_pk_wordY = 0;
    int lightning1 = 0, lightning2 = 0, lightNum = 0;
    static constexpr int totalNum = 3;

    // Pending steps of the current run (tests).
    std::size_t pendingSteps() const { return steps_.pendingCount(); }

    void dispose() override;

private:
    std::shared_ptr<platform::Sprite> makePortrait(float x);
    void placeHead(const std::shared_ptr<platform::Sprite>& portrait, std::shared_ptr<platform::Image>& head,
                   std::shared_ptr<platform::Texture> texture);
    void placeName(const std::shared_ptr<platform::Sprite>& portrait,
                   std::shared_ptr<platform::TextField>& field, const std::string& name);
    void wordLanded();
    void blink(const std::shared_ptr<platform::Image>& picture, int& counter, bool showsResults);
    void showResults();
    void killRun();

    std::int32_t fireX_ = 200, lightningY_ = 0, poker1Y_ = 0, lightX_ = 0, lightY_ = 0, wordX_ = 0;
    DelayedSteps steps_;
    unsigned run_ = 0;
};

} // namespace com::teenpatti::view
