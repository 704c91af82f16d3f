/*
 * Builds the player card from the player record and changes its head, nickname and coins on
 * request. The base constructor creates every view, and the later layers then fill in their own
 * values. A head comes either from a built-in avatar at once or from the picture loader later, and
 * both end in setHeadTexture. The first head is applied in create(), not in a constructor, because
 * the loader's callback needs a card that is already shared.
 */
#include "com/hall/main/PlayerInfo.h"

#include "com/core/PlayerDataBase.h"
#include "com/core/util/MaskCircle.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/core/util/Util.h"
#include "com/hall/util/HallUtil.h"
#include "platform/app/Weak.h"
#include "platform/display/Bitmap.h"

namespace com::hall::main {

using com::core::PlayerDataBase;
using com::core::util::picture;
using com::core::util::SharedAssets;
using com::core::util::TextFormatStyle;
using com::core::util::Util;

namespace {
// Shared by the constructor and updateNickName, so a name is cut alike when first shown and when
// changed.
constexpr std::uint32_t kNickLength = 8;
} // namespace

PlayerInfoUI::PlayerInfoUI() {
    setName("playerInfo");
    const auto& player = PlayerDataBase::instance();
    headIconI = picture("teenpatti_hall_btn_defaultHead");
    headIconI->setTouchable(true); // the head opens the player-info popup
    headIconI->setName("headIconI");
    headIconI->readjustSize(HEAD_SIZE, HEAD_SIZE);
    addChild(headIconI);
    headFrameI = picture("teenpatti_hall_fc_defaultHead");
    headFrameI->readjustSize(HEAD_SIZE + 1, HEAD_SIZE + 1);
    // The frame is 131 wide against the head's 130, so half a unit up and left centres it over the
    // head.
    headFrameI->setPosition(-0.5f, -0.5f);
    addChild(headFrameI);

    nickName =
        platform::make<platform::TextField>(290, 50, Util::cuteStrByLength(player.playerName, kNickLength),
                                            TextFormatStyle::format_30_ffffff("left"));
    nickName->setName("nickName");
    nickName->setWordWrap(false);
    nickName->setPosition(165, headIconI->y() + 17);
    addChild(nickName);

    coinsI = picture("teenpatti_hall_golden");
    coinsI->setPosition(155, headIconI->y() + 77);
    addChild(coinsI);
    coinsT = platform::make<platform::TextField>(260, 50, util::amountText(player.haveMoney),
                                                 TextFormatStyle::format_26_ffde5a("left"));
    coinsT->setName("coinsT");
    coinsT->setWordWrap(false);
    // Placed from the icon's position and width, so coinsI has to be built and positioned first.
    coinsT->setPosition(coinsI->x() + coinsI->width() + 10, coinsI->y() - 4);
    addChild(coinsT);

    playerBgI = picture("teenpatti_hall_playerbg");
    goldBgI = picture("teenpatti_hall_goldbg");
    lvBgI = picture("teenpatti_hall_lv");
    lvProgressBar = platform::make<com::component::ProgressBar>();
    lvProgressBar->init(SharedAssets::texture("teenpatti_hall_lv_bg"),
                        SharedAssets::texture("teenpatti_hall_lv_progress"));
    lvProgressBarT = platform::make<platform::TextField>(200, 22, "", TextFormatStyle::format_16_ffffff());
}

void PlayerInfoUI::updateLvProgressBarT(int value, int maximum) {
    lvProgressBarT->setText(std::to_string(value) + "/" + std::to_string(maximum));
    // The casts avoid integer division, which would turn 50 of 100 into 0 instead of 0.5. A
    // maximum of 0 gives an empty bar rather than a division by zero.
    lvProgressBar->ratio(maximum != 0 ? double(value) / double(maximum) : 0.0);
}

void PlayerInfoUI::setHeadTexture(std::shared_ptr<platform::Texture> texture) {
    // headIconI is null after dispose(), so a texture that comes too late is dropped; a null
    // texture leaves the head as it was.
    if (!texture || !headIconI) return;
    headIconI->setTexture(std::move(texture));
    // The new texture may have other dimensions, so the head is brought back to 130 by 130.
    headIconI->readjustSize(HEAD_SIZE, HEAD_SIZE);
}

bool PlayerInfoUI::showBuiltInHead(const std::string& number) {
    // Number "3" looks up "info_headicon3_130X130". A missing avatar returns before the cancel
    // below, so a picture under way is then still allowed to arrive.
    auto texture = SharedAssets::optionalTexture("info_headicon" + number + "_130X130");
    if (!texture) return false;
    headLoader_.cancel(); // a picture still under way must not replace the choice
    setHeadTexture(std::move(texture));
    return true;
}

void PlayerInfoUI::applyHead(const std::string& headUrl) {
    if (headUrl.empty()) return;
    // One character is taken as an avatar index, counted from 0 while the textures count from 1:
    // "0" shows avatar 1 and "5" avatar 6. A character that is not a digit counts as 0 and so also
    // shows avatar 1.
    if (headUrl.size() == 1) {
        const char c = headUrl[0];
        const int n = c >= '0' && c <= '9' ? c - '0' : 0;
        showBuiltInHead(std::to_string(n + 1)); // "6".."9" name no avatar: the default head stays
        return;
    }
    // Only through the picture loader: http or https, capped, PNG or JPEG.
    headLoader_.load(headUrl,
                     {platform::weakCall(self<PlayerInfoUI>(),
                                         [](PlayerInfoUI& card, platform::SurfacePtr picture) {
                                             card.onHeadPicture(std::move(picture));
                                         }),
                      [](const platform::LoadError&) {}},
                     com::core::util::MaskCircle::avatarLimits());
}

// Turns the loaded surface into a bitmap, cuts it to a circle and puts it in the head's place.
// Without a surface the present head stays, as it does after a load error, whose handler is empty.
void PlayerInfoUI::onHeadPicture(platform::SurfacePtr picture) {
    if (!picture) return;
    auto bitmap = platform::Bitmap::fromSurface(picture.get());
    setHeadTexture(com::core::util::MaskCircle::circleTexture(bitmap));
}

void PlayerInfoUI::dispose() {
    auto keep = self();
    headLoader_.cancel();
    // These images were never added as children, so they are disposed here by hand; the same goes
    // for the level bar and its text below.
    for (auto* unshown : {&playerBgI, &goldBgI, &lvBgI}) {
        if (*unshown) (*unshown)->dispose();
        unshown->reset();
    }
    if (lvProgressBar) lvProgressBar->dispose();
    lvProgressBar.reset();
    if (lvProgressBarT) lvProgressBarT->dispose();
    lvProgressBarT.reset();
    headIconI.reset();
    headFrameI.reset();
    coinsI.reset();
    nickName.reset();
    coinsT.reset();
    Sprite::dispose();
}

PlayerInfoLV::PlayerInfoLV() {
    // A fixed starting value, not read from the player record: the text reads "50/100" and the bar
    // stands at half.
    updateLvProgress(50, 100);
}

void PlayerInfoLV::updateLvProgress(int value, int maximum) {
    updateLvProgressBarT(value, maximum);
}

PlayerInfoCoins::PlayerInfoCoins() {
    // The base constructor has already shown this balance without separators; this pass writes it
    // again through groupDigits.
    updateCoins(util::amountText(PlayerDataBase::instance().haveMoney));
}

void PlayerInfoCoins::updateCoins(const std::string& text) {
    if (coinsT) coinsT->setText(util::groupDigits(text));
}

std::shared_ptr<PlayerInfo> PlayerInfo::create() {
    auto card = platform::make<PlayerInfo>();
    // Needs the card held: a picture that arrives later finds it weakly.
    card->applyHead(PlayerDataBase::instance().headUrl);
    return card;
}

void PlayerInfo::updateNickName(const std::string& text) {
    if (nickName) nickName->setText(Util::cuteStrByLength(text, kNickLength));
}

} // namespace com::hall::main
