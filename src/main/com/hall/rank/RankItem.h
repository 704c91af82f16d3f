#pragma once

#include "com/core/LauncherServices.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/net/PictureLoader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace com::hall::rank {

using com::core::Json;

// The pieces of a text between its separators ("a,,b" gives "a", "", "b"; "" gives one "").
std::vector<std::string> splitAt(const std::string& text, char separator);

// One entry of a ranking list text: "place,id,nickname,avatar,amount". Fields after the fifth
// are ignored; missing ones read as empty (texts) or 0 (numbers). Numbers are decimal, cut
// toward zero, 64-bit; a text that is no number reads as 0.
class RankItemGoods {
public:
    explicit RankItemGoods(const std::string& entry);

    std::int64_t rank() const; // the place (field 1) + 1
    std::string id() const;    // key ID
    std::string nickName() const;
    // A one-character avatar value raised by one ("0" to "5" give "1" to "6"; a character that
    // is no digit gives "1"); longer or empty values as they are.
    std::string iconID() const;
    std::int64_t coins() const;

    Json data; // rank, ID, nickName, iconID, coins
};

class RankItemRichGoods : public RankItemGoods {
    using RankItemGoods::RankItemGoods;
};
class RankItemProfitGoods : public RankItemGoods {
    using RankItemGoods::RankItemGoods;
};
class RankItemRechargeGoods : public RankItemGoods {
    using RankItemGoods::RankItemGoods;
};

// The base of the ranking rows: the avatar and its download, which the row cancels when it is
// disposed.
class RankItem : public platform::Sprite {
public:
    static constexpr const char* PLACEHOLDER = "info_headicon3_130X130";
    static constexpr float AVATAR_SIZE = 84;

    std::shared_ptr<platform::Image> iconI;
    // The rank's digits, the medal (ranks 1 to 3) and the texts, for whoever looks.
    std::shared_ptr<platform::Image> rankI, medalI;
    std::shared_ptr<platform::TextField> nameT, idT, coinsT;

    // Shows the avatar of the (raised) value: none for an empty one, a built-in avatar for one
    // character (the placeholder when there is no such avatar), else a picture URL, downloaded
    // and cropped to a circle over the placeholder, which stays when the download fails.
    void getIconTexture(const std::string& value);
    bool downloading() const { return loader_ && loader_->loading(); }
    void dispose() override;

protected:
    void build(const RankItemGoods& goods, bool smoothAvatar);

private:
    void showTexture(const std::string& name);
    std::unique_ptr<platform::PictureLoader> loader_;
};

// The assets list's row (its avatar drawn smoothed).
class RankItemRich : public RankItem {
public:
    std::optional<RankItemRichGoods> goods;
    void setData(const std::string& entry);
};

class RankItemProfit : public RankItem {
public:
    std::optional<RankItemProfitGoods> goods;
    void setData(const std::string& entry);
};

class RankItemRecharge : public RankItem {
public:
    std::optional<RankItemRechargeGoods> goods;
    void setData(const std::string& entry);
};

} // namespace com::hall::rank
