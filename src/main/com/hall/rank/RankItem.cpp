/*
 * Turns one entry of a ranking text into a finished row. RankItemGoods cuts the text into fields
 * and keeps them in a Json object that its getters read; RankItem::build places the pictures and
 * texts from those getters and asks for the avatar last. A built-in avatar appears at once, while
 * one from a URL arrives later through loader_, which a new request or dispose cancels first. The
 * three row classes differ only in their goods type and in whether the avatar is smoothed.
 */
#include "com/hall/rank/RankItem.h"

#include "com/core/util/JsonValue.h"
#include "com/core/util/Labels.h"
#include "com/core/util/MaskCircle.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/core/util/Util.h"
#include "com/hall/popup/ListPopup.h"
#include "com/hall/popup/PopupWidgets.h"
#include "platform/app/Weak.h"
#include "platform/display/Bitmap.h"

#include <limits>
#include <vector>

namespace com::hall::rank {

using com::core::util::label;
using com::core::util::memberAmount;
using com::core::util::memberText;
using com::core::util::picture;
using com::core::util::SharedAssets;
using com::core::util::TextFormatStyle;
using com::core::util::Util;

namespace {
std::int64_t number(const std::string& text) {
    return com::core::util::toAmount(Json(text)).value_or(0);
}

// The amount box ends 20 before this edge: a box 280 wide starts at 960 - 280 - 20 = 660.
constexpr float kRowRight = 960;
} // namespace

std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        auto at = text.find(separator, start);
        // After a separator at the very end, start equals text.size(), which substr still accepts,
        // so "5," gives "5" and "".
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

RankItemGoods::RankItemGoods(const std::string& entry) {
    auto f = splitAt(entry, ',');
    // Guards the index, so an entry with too few fields reads as empty texts instead of running
    // past the vector.
    auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
    const std::int64_t place = number(field(0));
    data = Json::object();
    // Places count from 0, so "0" becomes rank 1. The largest 64-bit value stays as it is, because
    // adding 1 would overflow.
    data["rank"] = place == std::numeric_limits<std::int64_t>::max() ? place : place + 1;
    data["ID"] = field(1);
    data["nickName"] = field(2);
    data["iconID"] = field(3);
    data["coins"] = number(field(4));
}

std::int64_t RankItemGoods::rank() const {
    return memberAmount(data, "rank").value_or(0);
}

std::string RankItemGoods::id() const {
    return memberText(data, "ID");
}

std::string RankItemGoods::nickName() const {
    return memberText(data, "nickName");
}

std::string RankItemGoods::iconID() const {
    // data keeps the value as it was sent and the raising happens on each read, so a caller must
    // not raise the result again.
    std::string v = memberText(data, "iconID");
    if (v.size() != 1) return v;
    return v[0] >= '0' && v[0] <= '9' ? std::to_string(v[0] - '0' + 1) : "1";
}

std::int64_t RankItemGoods::coins() const {
    return memberAmount(data, "coins").value_or(0);
}

void RankItem::build(const RankItemGoods& goods, bool smoothAvatar) {
    if (auto bg = picture("item_bg_style1")) addChild(bg);
    // Read while the background is the only child, so h is the background's height; everything
    // below is centred or split by it.
    const float h = height();

    iconI = platform::make<platform::Image>();
    iconI->setTouchable(false);
    // There is no texture yet; showTexture or a finished download makes the image visible.
    iconI->setVisible(false);
    if (smoothAvatar) iconI->setSmoothing(true);
    iconI->setPosition(112, (h - AVATAR_SIZE) / 2);
    addChild(iconI);

    // The place's digits, drawn once into one picture.
    if (goods.rank() >= 0) {
        auto digits = Util::getImageByString("", std::to_string(goods.rank()), "rank_num", 28);
        if (digits) {
            rankI = platform::make<platform::Image>(digits.texture);
            rankI->setTouchable(false);
            // Centres the digits in the 110 left of the avatar: digits 56 wide start at x = 27.
            rankI->setPosition((110 - rankI->width()) / 2, (h - rankI->height()) / 2);
            addChild(rankI);
        }
    }

    // The name takes the upper half and the ID the lower; both start 16 right of the avatar, which
    // ends at 112 + 84 = 196.
    nameT = label(320, h / 2 - 2, goods.nickName(), TextFormatStyle::format_28_ffffff("left", "center"));
    nameT->setName("rankNameT");
    nameT->setPosition(212, 4);
    addChild(nameT);
    idT = label(320, h / 2 - 6, goods.id(), TextFormatStyle::format_24_ffffff("left", "center"));
    idT->setPosition(212, h / 2);
    addChild(idT);

    if (goods.rank() >= 1 && goods.rank() <= 3) {
        medalI = picture("rank_icon_no" + std::to_string(goods.rank()));
        if (medalI) {
            medalI->setPosition(548, (h - medalI->height()) / 2);
            addChild(medalI);
        }
    }

    auto amountBg = picture("rank_golden_bg");
    // These sizes serve only when the background picture is missing, so the amount still gets a
    // place; otherwise the picture's own size replaces them.
    float boxW = 280, boxH = 56, boxX = kRowRight - boxW - 20, boxY = (h - boxH) / 2;
    if (amountBg) {
        boxW = amountBg->width();
        boxH = amountBg->height();
        boxX = kRowRight - boxW - 20;
        boxY = (h - boxH) / 2;
        amountBg->setPosition(boxX, boxY);
        addChild(amountBg);
    }
    // 36 narrower than the box and set 18 in, which leaves a margin of 18 on both sides.
    coinsT = label(boxW - 36, boxH, Util::transStrAddBreakStr(std::to_string(goods.coins())),
                   TextFormatStyle::format_24_ffffff("left", "center"));
    coinsT->setName("rankCoinsT");
    coinsT->setPosition(boxX + 18, boxY);
    addChild(coinsT);

    // Has to follow the creation of iconI, without which getIconTexture returns at once.
    getIconTexture(goods.iconID());
}

void RankItem::showTexture(const std::string& name) {
    if (!SharedAssets::hasTexture(name)) {
        iconI->setVisible(false);
        return;
    }
    iconI->setTexture(SharedAssets::texture(name));
    // The size is set after the texture, so an avatar of another size is still drawn at 84 by 84.
    iconI->setWidth(AVATAR_SIZE);
    iconI->setHeight(AVATAR_SIZE);
    iconI->setVisible(true);
}

void RankItem::getIconTexture(const std::string& value) {
    if (!iconI) return;
    // Comes before every branch, since an earlier download could otherwise finish later and
    // replace the avatar of the new value.
    if (loader_) loader_->cancel();
    if (value.empty()) {
        iconI->setVisible(false);
        return;
    }
    if (value.size() == 1) {
        // "3", for example, gives "info_headicon3_130X130", which is also the placeholder.
        const std::string name = "info_headicon" + value + "_130X130";
        showTexture(SharedAssets::hasTexture(name) ? name : PLACEHOLDER);
        return;
    }
    showTexture(PLACEHOLDER);
    // Made on the first URL only, so rows with built-in avatars carry no loader; later URLs reuse
    // it.
    if (!loader_) loader_ = std::make_unique<platform::PictureLoader>();
    platform::PictureCallbacks callbacks;
    // The row is held weakly, so a running download does not keep it alive.
    callbacks.onComplete =
        platform::weakCall(self<RankItem>(), [](RankItem& row, platform::SurfacePtr picture) {
            auto tex =
                com::core::util::MaskCircle::circleTexture(platform::Bitmap::fromSurface(picture.get()));
            if (!tex || !row.iconI) return; // the placeholder stays
            row.iconI->setTexture(tex);
            row.iconI->setWidth(AVATAR_SIZE);
            row.iconI->setHeight(AVATAR_SIZE);
            row.iconI->setVisible(true);
        });
    callbacks.onError = [](const platform::LoadError&) {}; // the placeholder stays
    loader_->load(value, std::move(callbacks), com::core::util::MaskCircle::avatarLimits());
}

void RankItem::dispose() {
    if (loader_) loader_->cancel();
    loader_.reset();
    // With iconI gone, a later getIconTexture returns at its first test and starts no new
    // download.
    iconI.reset();
    rankI.reset();
    medalI.reset();
    nameT.reset();
    idT.reset();
    coinsT.reset();
    Sprite::dispose();
}

void RankItemRich::setData(const std::string& entry) {
    // Meant to be called once per row: build only adds children and removes none from an earlier
    // call.
    goods.emplace(entry);
    build(*goods, true);
}

void RankItemProfit::setData(const std::string& entry) {
    goods.emplace(entry);
    build(*goods, false);
}

void RankItemRecharge::setData(const std::string& entry) {
    goods.emplace(entry);
    build(*goods, false);
}

} // namespace com::hall::rank
