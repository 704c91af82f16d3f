#include "com/hall/setPanel/view/NewGuideScene2Step.h"

#include "com/core/BaseConfig.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"

#include <vector>

namespace com::hall::setPanel::view {

using com::core::BaseConfig;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
// The pieces of the mock table and of what the steps point out, each always at one place.
enum class Piece {
    OthersUp,  // the other players, as in steps 1 and 2
    Others,    // the other players, lit, steps 3 to 9
    SeatUp,    // the local seat at the bottom centre, steps 1, 2, 8 and 9
    Seat,      // the local seat, lit, steps 3 to 7
    CardsSeen, // the local cards face up, step 1
    Cards,     // the local cards face down, below the seat
    Pack2,     // the two-button row: Pack and Chaal, steps 1 and 2
    Chaal2,
    Pack, // the four-button row from step 3: Pack, Raise, PK, Chaal
    Raise,
    PK,
    Chaal,
    Caption, // the caption box in the middle of the table, with the step's caption in it
    RaiseChooser,
    PkMark, // the table's PK target mark over the opponent at the top right
    PkShow,
    WinBanner,
    RewardGold,
    Reward,
    Receive,
};

struct Place {
    const char* texture;
    float x, y;
};

Place placeOf(Piece p) {
    switch (p) {
    case Piece::OthersUp:
        return {"newbie_player_otherup", 0, 40};
    case Piece::Others:
        return {"newbie_player_other", 0, 40};
    case Piece::SeatUp:
        return {"newbie_playerup", 610, 445};
    case Piece::Seat:
        return {"newbie_player", 610, 445};
    case Piece::CardsSeen:
        return {"newbie_pokerseen", 555, 715};
    case Piece::Cards:
        return {"newbie_poker", 555, 715};
    case Piece::Pack2:
        return {"newbie_pack", 300, 800};
    case Piece::Chaal2:
        return {"newbie_chaal", 970, 800};
    case Piece::Pack:
        return {"newbie_pack", 160, 800};
    case Piece::Raise:
        return {"newbie_raise", 350, 800};
    case Piece::PK:
        return {"newbie_pk", 920, 800};
    case Piece::Chaal:
        return {"newbie_chaal", 1110, 800};
    case Piece::Caption:
        return {"newbie_gameword_bg", 380, 285};
    case Piece::RaiseChooser:
        return {"newbie_raise_choose", 80, 470};
    case Piece::PkMark:
        return {"game_choose", 1015, 40};
    case Piece::PkShow:
        return {"newbie_pk_show", 420, 290};
    case Piece::WinBanner:
        return {"newbie_win_Sequence", 840, 540};
    // The reward, centred: the card low enough to hide the dimmed caption's lines behind it,
    // the button still clear of the seat's name plate (from 620).
    case Piece::RewardGold:
        return {"newbie_reward_gold", 500, 124};
    case Piece::Reward:
        return {"newbie_reward_2000", 530, 424};
    case Piece::Receive:
        return {"newbie_receivebtn_up", 600, 526};
    }
    return {"", 0, 0};
}

struct Pointer {
    const char* texture; // "newbie_guide" stands above its target, "newbie_guide_anti" below
    float x, y;
};

struct StepSpec {
    float veil;
    std::vector<Piece> dimmed; // under the veil, in drawing order
    std::vector<Piece> lit;    // above it
    const char* caption;       // the caption picture, or null
    Pointer pointer;           // texture null: none
};

using P = Piece;
const std::vector<Piece> kTable8 = {P::Others, P::Caption, P::WinBanner, P::SeatUp, P::Cards,
                                    P::Pack,   P::Raise,   P::PK,        P::Chaal};

const StepSpec& specOf(std::uint32_t step) {
    static const StepSpec specs[] = {
        {0.5f,
         {P::OthersUp, P::Caption, P::SeatUp, P::Pack2, P::Chaal2},
         {P::CardsSeen},
         "newbie_gameword_tep1",
         {"newbie_guide", 840, 603}}, // beside the seat's name plate
        {0.5f,
         {P::OthersUp, P::Caption, P::SeatUp, P::Cards, P::Pack2},
         {P::Chaal2},
         "newbie_gameword_tep2",
         {"newbie_guide", 1010, 688}},
        {0.5f,
         {P::Others, P::Caption, P::Seat, P::Cards, P::Pack, P::PK, P::Chaal},
         {P::Raise},
         "newbie_gameword_tep3",
         {"newbie_guide", 390, 688}},
        {0.8f,
         {P::Others, P::Seat, P::Cards, P::Pack, P::Raise, P::PK, P::Chaal},
         {P::RaiseChooser, P::Caption},
         "newbie_gameword_tep3",
         {"newbie_guide_anti", 415, 684}},
        {0.8f,
         {P::Others, P::Seat, P::Cards, P::Pack, P::Raise, P::Chaal},
         {P::PK, P::Caption},
         "newbie_gameword_tep3_2",
         {"newbie_guide", 960, 688}},
        {0.5f,
         {P::Others, P::Seat, P::Cards, P::Pack, P::Raise, P::PK, P::Chaal},
         {P::PkMark},
         nullptr,
         {"newbie_guide_anti", 1138, 174}}, // at the ring, clear of the name on the plate
        {0.8f,
         {P::Others, P::Seat, P::Cards, P::Pack, P::Raise, P::PK, P::Chaal},
         {P::PkShow},
         nullptr,
         {nullptr, 0, 0}},
        {0.0f, {}, kTable8, "newbie_gameword_tep4", {nullptr, 0, 0}},
        {0.8f, kTable8, {P::RewardGold, P::Reward, P::Receive}, "newbie_gameword_tep4", {nullptr, 0, 0}},
    };
    return specs[(step >= 1 && step <= 9 ? step : 1) - 1];
}

} // namespace

NewGuideScene2Step::NewGuideScene2Step(std::uint32_t step) : step_(step) {
    setName("newguideScene2Step" + std::to_string(step));
    const StepSpec& spec = specOf(step);
    auto add = [&](Piece p) {
        Place at = placeOf(p);
        if (p == Piece::PkMark) {
            // A table picture: left out while the table's atlas is not there.
            if (!SharedAssets::hasTexture(at.texture)) return;
        }
        if (p == Piece::Receive) {
            receiveB = platform::make<platform::Button>(SharedAssets::texture("newbie_receivebtn_up"),
                                                        SharedAssets::texture("newbie_receivebtn_down"));
            receiveB->setName("receiveB");
            receiveB->setPosition(at.x, at.y);
            addChild(receiveB);
            return;
        }
        auto img = picture(at.texture, at.x, at.y);
        addChild(img);
        if (p == Piece::Caption && spec.caption) {
            auto caption = picture(spec.caption);
            addChild(caption);
            caption->setPosition(img->x() + (img->width() - caption->width()) / 2,
                                 img->y() + (img->height() - caption->height()) / 2);
        }
    };
    for (Piece p : spec.dimmed)
        add(p);
    veilI = platform::make<platform::Image>(SharedAssets::texture("defaultBlackBg"));
    veilI->setName("veilI");
    veilI->setScale9Grid(platform::Rect{10, 10, 30, 30});
    veilI->setWidth(float(BaseConfig::stageWidth));
    veilI->setHeight(float(BaseConfig::stageHeight));
    veilI->setAlpha(spec.veil);
    veilI->setTouchable(false);
    addChild(veilI);
    for (Piece p : spec.lit)
        add(p);
    if (spec.pointer.texture) addChild(picture(spec.pointer.texture, spec.pointer.x, spec.pointer.y));
}

} // namespace com::hall::setPanel::view
