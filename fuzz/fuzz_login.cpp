// The login reply: the guest button's request, answered with the input, through the request base
// (jsonParse, the status test) into loginBack, which stores the player or refuses the reply.
// Checked: a reply that does not pass, or holds no player id, changes nothing; a stored one
// writes exactly what its members say (amounts as whole numbers, 0 when none reads; the new
// player flag only for the text "true"); the request base gives one outcome per request.

#include "FuzzNet.h"
#include "com/core/util/JsonValue.h"
#include "com/login/LoginIndexPanel.h"
#include "platform/io/Json.h"

using com::core::BaseConfig;
using com::core::Json;
using com::core::PlayerDataBase;
using namespace com::core::util;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Net::get().install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& net = fuzz::Net::get();
    net.clear();
    auto& p = PlayerDataBase::instance();
    p.resetForTests();
    p.onlyID = "DEV-FUZZ-0001";
    p.os = PlayerDataBase::SYSTEM_ANDROID;
    p.playerId = "before";
    p.playerName = "name before";
    p.haveMoney = 777;
    p.loginDay = 3;
    BaseConfig::loginPriseConfig = "before";
    const auto before = p;

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    net.replies.push_back(bytes);
    // The panel's control without its view: the reply reaches it the way a tap's request does.
    auto control = std::make_shared<com::login::LoginIndexPanelControl>(nullptr);
    control->guestLoginHandler();
    fuzz::Net::deliver();

    fuzz::require(net.methods == std::vector<std::string>{"guestLogin"}, "one guest login sent");
    const auto& fb = *net.feedback;
    fuzz::require(fb.busyShows == 1 && fb.busyHides == 1 && !fb.busy,
                  "the busy overlay shown and hidden once");

    const auto reply = platform::jsonParse(bytes);
    const bool readable = reply && reply->is_object();
    const bool passes = readable && replyPasses(*reply);
    fuzz::require(fb.alerts == (readable ? 0 : 1), "an unreadable reply alerts once");
    fuzz::require(fb.toasts == (readable && !passes ? 1 : 0), "a refusal toasts once");

    const Json none;
    const Json& d = passes && reply->contains("data") ? (*reply)["data"] : none;
    auto id = d.is_object() && d.contains("playerId") ? d["playerId"] : Json();
    const bool hasId = (id.is_string() || id.is_number()) && !toText(id).empty();
    if (!hasId) {
        fuzz::require(p.playerId == before.playerId && p.playerName == before.playerName &&
                          p.haveMoney == before.haveMoney && p.loginDay == before.loginDay &&
                          BaseConfig::loginPriseConfig == std::optional<std::string>("before"),
                      "a reply without a player id stores nothing");
        return 0;
    }
    fuzz::require(p.playerId == toText(id), "the player id as sent");
    fuzz::require(p.playerName == memberText(d, "playerName") && p.headUrl == memberText(d, "headUrl"),
                  "name and head as sent");
    fuzz::require(fuzz::wholeAmount(p.haveMoney) && fuzz::wholeAmount(p.haveDiamond), "whole amounts");
    fuzz::require(p.haveMoney == double(memberAmount(d, "haveMoney").value_or(0)), "the coins as sent");
    fuzz::require(p.loginDay == memberInt32(d, "loginDay"), "the login day as sent");
    const bool isNew = d.contains("isNewPlayer") && d["isNewPlayer"] == Json("true");
    fuzz::require(p.isNewPlayer == isNew, "new only for the text true");
    fuzz::require(BaseConfig::loginPriseConfig.has_value(), "the prizes are always written");
    return 0;
}
