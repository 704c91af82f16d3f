/*
 * Builds the profile popup in two stages. The constructor lays out the frame and buttons and
 * starts the ease-in; the caller then fills the public fields and calls init(), which turns them
 * into texts and a head picture. A button press reaches pressed(), which reports a gift through
 * onGift and then starts the ease-out, and closing_ keeps later presses from acting meanwhile.
 */
#include "com/teenpatti/view/PlayerInfoPanel.h"

#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/teenpatti/UtilTeenpatti.h"
#include "platform/render/Texture.h"

#include <cmath>
#include <cstdio>

namespace com::teenpatti::view {

using com::core::util::label;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
// NaN or infinite counts become 0, so one unknown figure doesn't spoil a sum.
double finiteOrZero(double v) {
    return std::isfinite(v) ? v : 0;
}
} // namespace

std::string PlayerInfoPanel::roundsText(double wins, double losses) {
    double total = finiteOrZero(wins) + finiteOrZero(losses);
    // Written as a negation so that zero and negative totals both give "0".
    if (!(total > 0)) return "0";
    return UtilTeenpatti::groupedAmount(std::trunc(total));
}

std::string PlayerInfoPanel::winRatioText(double wins, double losses) {
    // For 3 wins and 1 loss, w is 3 and total is 4, giving 75 and the text "75.00%".
    double w = finiteOrZero(wins), total = w + finiteOrZero(losses);
    double ratio = total > 0 ? w / total * 100 : 0; // no division by zero
    if (!std::isfinite(ratio)) ratio = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f%%", ratio);
    return buf;
}

PlayerInfoPanel::PlayerInfoPanel() {
    setName("playerInfoPanel");
    initAlphaBg(nullptr, 0x000000, 0.7f);
    uiLayer = platform::make<platform::Sprite>();
    uiLayer->setName("uiLayer");
    bgI = picture("game_profile_bg");
    uiLayer->addChild(bgI);
    game_photo_bg = picture("game_photo_bg", 50, 50);
    uiLayer->addChild(game_photo_bg);
    // The texture name doubles as the button's name, and pressed() hands that name to onGift as
    // the gift kind, so renaming a gift button changes what the listener receives.
    auto button = [this](std::shared_ptr<platform::Button>& field, const char* name, float x, float y) {
        field = platform::make<platform::Button>(SharedAssets::texture(name));
        field->setName(name);
        field->setPosition(x, y);
        uiLayer->addChild(field);
    };
    button(closeBtn, "game_profile_close", 0, 10);
    closeBtn->setName("closeBtn");
    // Placed from the right edge, 5 units in, which needs both widths and so comes after the
    // button is made.
    closeBtn->setX(bgI->width() - closeBtn->width() - 5);
    button(hc, "hc", 106, 364);
    button(rose, "rose", 245, 355);
    button(fz, "fz", 377, 374);
    button(xhs, "xhs", 513, 370);
    button(egg, "egg", 655, 370);
    // Centred on the stage by the size it has now, before the texts and the head.
    setPanel(uiLayer);
    uiLayer->setPosition(720, 450);
    addChild(uiLayer);
    addEventListener(platform::Event::TRIGGERED, [this](platform::Event& e) { pressed(e); });
    easeOutCompleteF = [this] { closePanel(); }; // the popup's own hook: dispose() clears it
    showPanel();
}

// Call once, after the fields are set: they are read here only, and a second call would add
// another set of texts and another head on top.
void PlayerInfoPanel::init() {
    auto text = [this](std::shared_ptr<platform::TextField>& field, const char* name, float w, float size,
                       const std::string& value, float x, float y, std::uint32_t colour) {
        field = label(w, 50, value, platform::TextFormat("Verdana", size, colour, platform::HAlign::Left));
        field->setName(name);
        field->setPosition(x, y);
        uiLayer->addChild(field);
    };
    text(playerNameL, "playerNameL", 200, 24, playerName, 40, 190, 0xFFFFFF);
    text(playerIdL, "playerIdL", 180, 20, "ID:" + playerId, 60, 240, 0xD6D6D6);
    uiLayer->addChild(picture("game_profile_golden", 250, 160));
    text(haveMoneyL, "haveMoneyL", 200, 24, UtilTeenpatti::groupedAmount(std::trunc(finiteOrZero(haveMoney))),
         295, 160, 0xFFC822);
    // The captions never change afterwards, so one local serves both in turn instead of a member.
    std::shared_ptr<platform::TextField> caption;
    text(caption, "roundsCaption", 140, 24, "Rounds:", 250, 220, 0xFFFFFF);
    text(allWinL, "allWinL", 100, 24, roundsText(allWin, allLoss), 350, 220, 0xFFC822);
    text(caption, "ratioCaption", 200, 24, "Win ration:", 475, 220, 0xFFFFFF);
    text(winRatioL, "winRatioL", 100, 24, winRatioText(allWin, allLoss), 635, 220, 0xFFC822);
    // Without a head texture from the caller, the built-in face stands in.
    headImg = platform::make<platform::Image>(headPicTexture ? headPicTexture
                                                             : SharedAssets::texture("headIcon_1_150x150"));
    headImg->setName("headImg");
    headImg->setTouchable(false);
    // Both sides are forced to 114, whatever the texture's size, so the centring below can use
    // that number.
    headImg->setWidth(114);
    headImg->setHeight(114);
    headImg->setPosition(game_photo_bg->x() + (game_photo_bg->width() - 114) / 2,
                         game_photo_bg->y() + (game_photo_bg->height() - 114) / 2);
    uiLayer->addChild(headImg);
}

void PlayerInfoPanel::pressed(const platform::Event& e) {
    if (closing_) return; // the first press acts; closing stops the rest
    // An empty kind after the loop means no gift was hit; the press then counts only if it came
    // from the close button.
    std::string kind;
    for (auto* b : {hc.get(), rose.get(), fz.get(), xhs.get(), egg.get()})
        if (e.target() == b) kind = b->name();
    if (kind.empty() && e.target() != closeBtn.get()) return;
    // Set before the callback, so a press arriving while the listener runs is ignored.
    closing_ = true;
    if (!kind.empty() && onGift) {
        // Called through a copy, since the listener may dispose the panel, which clears onGift
        // while it would still be running.
        auto fn = onGift;
        fn(authz, kind);
    }
    hidePanel();
}

void PlayerInfoPanel::hidePanel(double time) {
    // Set here too, so that closing from outside also stops further presses.
    closing_ = true;
    easeOutPanel(time);
}

void PlayerInfoPanel::dispose() {
    onGift = nullptr;
    PopupBase::dispose();
}

} // namespace com::teenpatti::view
