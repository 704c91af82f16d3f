// The guide's end: the lobby controller sends "updateIsNewPlayer" for a new player (the guide's
// last step calls it), and the input answers through the request base. Checked: only a new player
// sends it, once; a passing reply ends the new-player state and sets the balance only to the
// `data.haveMoney` it holds (the card is told the balance either way); anything else changes
// nothing.

#include "FuzzNet.h"
#include "com/core/util/JsonValue.h"
#include "com/hall/control/HallMainControl.h"
#include "com/hall/util/HallUtil.h"
#include "platform/io/Json.h"

using com::core::Json;
using com::core::PlayerDataBase;
using com::hall::control::HallMainControl;
using namespace com::core::util;

namespace {
constexpr double kStart = 2500;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Net::get().install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& net = fuzz::Net::get();
    net.clear();
    auto& p = PlayerDataBase::instance();
    p.resetForTests();
    p.playerId = "1001";
    p.haveMoney = kStart;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    net.replies.push_back(bytes);
    // The controller of a lobby whose root is gone: the reward still reaches the record.
    auto lobby = std::make_shared<HallMainControl>(nullptr);

    p.isNewPlayer = false;
    lobby->updateIsNewPlayer();
    fuzz::Net::deliver();
    fuzz::require(net.methods.empty(), "nothing for a player who is not new");

    p.isNewPlayer = true;
    lobby->updateIsNewPlayer();
    fuzz::Net::deliver();
    fuzz::require(net.methods == std::vector<std::string>{"updateIsNewPlayer"}, "sent once");
    const auto sent = platform::jsonParse(net.datas.at(0));
    fuzz::require(sent && memberText(*sent, "isNewPlayer") == "false" &&
                      memberText(*sent, "playerId") == "1001",
                  "the guide's end of this player");

    const auto reply = platform::jsonParse(bytes);
    const bool passes = reply && reply->is_object() && replyPasses(*reply);
    if (!passes) {
        fuzz::require(p.isNewPlayer && p.haveMoney == kStart && net.lobby->coins.empty(), "nothing changes");
        return 0;
    }
    const Json d = reply->contains("data") ? (*reply)["data"] : Json();
    const auto amount = memberAmount(d, "haveMoney");
    fuzz::require(!p.isNewPlayer, "no longer new");
    fuzz::require(p.haveMoney == (amount ? double(*amount) : kStart), "the balance as sent");
    fuzz::require(net.lobby->coins == std::vector<std::string>{com::hall::util::amountText(p.haveMoney)},
                  "the card shows it");
    return 0;
}
