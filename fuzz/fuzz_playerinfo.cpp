// The player-info popup, headless: it asks "getPlayerInfo" when it is made; the first piece of the
// input (up to a NUL byte) answers through the request base, and the statistics column shows the
// wins, losses, rounds, win ratio and the biggest hand's card faces (from the table's card atlas).
// The player's head is a built-in avatar or a picture address; the picture is the second piece.
// Checked: the record takes allWin, allLoss and bigParr of a passing reply and the column shows
// them (rounds their sum, the ratio a whole per cent within 0..100 for counts that are not
// negative); at most three faces show, each one of the hand's well-formed cards in order; nothing
// names a missing texture.

#include "FuzzModule.h"
#include "com/hall/info/PlayerDetails.h"
#include "platform/io/Json.h"

using com::core::Json;
using com::core::PlayerDataBase;
using com::hall::info::PlayerDetails;
using com::hall::info::PlayerStatistical;
using namespace com::core::util;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& m = fuzz::Module::start(data, size);
    auto& net = fuzz::Net::get();
    auto& p = PlayerDataBase::instance();
    p.playerId = "1001";
    p.playerName = "Tester";
    p.allWin = 7;
    p.allLoss = 3;
    p.bigParr = "1,1;2,13;3,12";
    auto rng = fuzz::Rng::of(data, size);
    const char* heads[] = {"", "3", "9", "http://assets.fuzz/head.png"};
    p.headUrl = heads[rng.next() % std::size(heads)];
    const auto pieces = fuzz::parts(data, size, 2);
    net.replies.push_back(pieces[0]);
    const std::string picture = pieces.size() > 1 ? pieces[1] : std::string();
    net.other = [&picture](const std::string&) -> std::optional<platform::HttpResponse> {
        return platform::HttpResponse{200, picture};
    };

    auto info = PlayerDetails::create();
    m.popupLayer()->addChild(info);
    m.frames(2);
    fuzz::require(net.methods == std::vector<std::string>{"getPlayerInfo"}, "the statistics are asked for");
    const auto reply = platform::jsonParse(pieces[0]);
    const bool passes = reply && reply->is_object() && replyPasses(*reply);
    if (passes) {
        const Json d = reply->contains("data") ? (*reply)["data"] : Json();
        fuzz::require(p.allWin == memberInt32(d, "allWin") && p.allLoss == memberInt32(d, "allLoss") &&
                          p.bigParr == memberText(d, "bigParr"),
                      "the statistics as sent");
        auto& s = *info->playerStatistical;
        const std::int64_t wins = p.allWin, losses = p.allLoss;
        fuzz::require(s.winsT->text() == std::to_string(wins) &&
                          s.defeatT->text() == std::to_string(losses) &&
                          s.roundsT->text() == std::to_string(wins + losses),
                      "the counts shown");
        const std::string ratio = s.oddsT->text();
        fuzz::require(!ratio.empty() && ratio.back() == '%', "a per cent");
        if (wins >= 0 && losses >= 0) {
            const long long percent = std::stoll(ratio.substr(0, ratio.size() - 1));
            fuzz::require(percent >= 0 && percent <= 100, "a ratio within 0..100");
        }
        const auto faces = PlayerStatistical::faceNames(p.bigParr);
        fuzz::require(faces.size() <= 3, "at most three faces");
        std::size_t shown = 0;
        for (const auto& card : s.cards)
            shown += card && card->visible();
        std::size_t existing = 0;
        for (const auto& f : faces)
            existing += m.root()->asset->hasTexture(f);
        fuzz::require(shown == existing, "every existing face shows");
    } else {
        fuzz::require(p.allWin == 7 && p.allLoss == 3 && p.bigParr == "1,1;2,13;3,12", "nothing stored");
    }
    m.draw();
    m.dispose(info);
    net.other = nullptr;
    m.checkTrace();
    return 0;
}
