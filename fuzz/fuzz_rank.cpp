// The rankings: the real rankings popup, headless, asks "getRanks" once its opening ends; the
// first piece of the input (up to a NUL byte) answers it through the request base, then every tab
// shows its list text from that reply (the second piece answers the tab's request again when no
// reply is held). Rows with a picture avatar fetch it: the third piece is the picture, which is
// decoded and cut to a circle. Checked: a tab shows one row per entry of its list text (the
// entries between ';', one trailing ';' dropped); each entry reads as its five fields (a place
// raised by one, amounts as whole numbers, 0 for no number); nothing names a missing texture.

#include "FuzzModule.h"
#include "com/hall/rank/RankItem.h"
#include "com/hall/rank/RankPanel.h"
#include "com/hall/util/HallUtil.h"
#include "platform/io/Json.h"

#include <cctype>
#include <limits>

using com::core::Json;
using com::core::PlayerDataBase;
using com::hall::rank::RankItemGoods;
using com::hall::rank::RankPanel;
using com::hall::rank::splitAt;

namespace {
// An entry's fields as a player reads them on its row.
void checkEntry(const std::string& entry) {
    const RankItemGoods goods(entry);
    const auto fields = splitAt(entry, ',');
    auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    const auto place = com::core::util::toAmount(Json(field(0))).value_or(0);
    fuzz::require(goods.rank() == (place == std::numeric_limits<std::int64_t>::max() ? place : place + 1),
                  "the place raised by one");
    fuzz::require(goods.id() == field(1) && goods.nickName() == field(2), "id and name as sent");
    fuzz::require(goods.coins() == com::core::util::toAmount(Json(field(4))).value_or(0),
                  "the amount as sent");
    const std::string icon = goods.iconID();
    if (field(3).size() == 1)
        fuzz::require(icon == (std::isdigit(static_cast<unsigned char>(field(3)[0]))
                                   ? std::to_string(field(3)[0] - '0' + 1)
                                   : std::string("1")),
                      "a built-in avatar raised by one");
    else
        fuzz::require(icon == field(3), "a picture avatar as sent");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& m = fuzz::Module::start(data, size);
    auto& net = fuzz::Net::get();
    PlayerDataBase::instance().playerId = "1001";
    const auto pieces = fuzz::parts(data, size, 3);
    net.replies.push_back(pieces[0]);
    if (pieces.size() > 1) net.replies.push_back(pieces[1]);
    const std::string picture = pieces.size() > 2 ? pieces[2] : std::string();
    net.other = [&picture](const std::string&) -> std::optional<platform::HttpResponse> {
        return platform::HttpResponse{200, picture};
    };

    auto rank = RankPanel::create();
    m.content()->addChild(rank);
    m.asked(1);
    fuzz::require(net.methods.size() == 1 && net.methods[0] == "getRanks", "the ranks are asked for");
    m.draw();

    for (int tab : {2, 3, 1}) {
        auto button = tab == 1 ? rank->tuhaoB : tab == 2 ? rank->yingliB : rank->chongzhiB;
        button->dispatchEventWith(platform::Event::TRIGGERED);
        m.frames(2); // a request of the tab, when one went, and the avatars
        const auto& reply = rank->reply();
        if (!reply || !reply->contains("data")) continue;
        const Json& d = (*reply)["data"];
        if (!d.is_object() || d.empty()) {
            fuzz::require(!rank->scroll, "no list without lists");
            continue;
        }
        const auto entries = RankPanel::entriesOf(com::core::util::memberText(d, RankPanel::listKey(tab)));
        const auto rows = std::min(entries.size(), com::hall::util::kMaxListRows);
        fuzz::require(rank->scroll && rank->scroll->getItems().size() == rows, "a row per entry, capped");
        for (std::size_t i = 0; i < rows; ++i)
            checkEntry(entries[i]);
        m.draw();
    }
    fuzz::require(net.methods.size() <= 4, "a tab asks at most once");
    m.dispose(rank);
    net.other = nullptr;
    m.checkTrace();
    return 0;
}
