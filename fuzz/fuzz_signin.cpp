// The daily sign-in: the first piece of the input (up to a NUL byte) is the login reply, which
// stores the login day and the prize list; the real sign-in popup is then built headless from
// them, and today's card claims through "getLoginPrise", answered by the second piece. Checked:
// seven cards, each showing its prize of the stored list (split at ',') and the look of its day;
// one claim however often today's card is pressed; a passing claim marks the day claimed and sets
// the balance only to an amount the reply's `data` holds, telling the card the same; nothing names
// a missing texture.

#include "FuzzModule.h"
#include "com/hall/sigin/SignPanle.h"
#include "com/login/LoginIndexPanel.h"
#include "platform/io/Json.h"

using com::core::BaseConfig;
using com::core::Json;
using com::core::PlayerDataBase;
using com::hall::sigin::SigninItem;
using com::hall::sigin::SignPanle;
using namespace com::core::util;

namespace {
constexpr double kStart = 4321;

std::vector<std::string> prizes() {
    std::vector<std::string> out;
    if (!BaseConfig::loginPriseConfig) return out;
    const std::string& text = *BaseConfig::loginPriseConfig;
    std::size_t start = 0;
    for (;;) {
        auto comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& m = fuzz::Module::start(data, size);
    auto& net = fuzz::Net::get();
    auto& p = PlayerDataBase::instance();
    p.playerId = "1001";
    p.loginDay = 2;
    BaseConfig::loginPriseConfig = "100,200,300,400,500,600,700";
    const auto pieces = fuzz::parts(data, size, 2);
    for (const auto& piece : pieces)
        net.replies.push_back(piece);

    // The login stores what the popup shows.
    auto login = std::make_shared<com::login::LoginIndexPanelControl>(nullptr);
    login->guestLoginHandler();
    fuzz::Net::deliver();
    p.haveMoney = kStart;
    const int loginDay = p.loginDay;

    auto sign = SignPanle::create();
    m.popupLayer()->addChild(sign);
    m.wait(0.5); // the opening
    m.draw();
    const auto list = prizes();
    fuzz::require(sign->items.size() == 7, "seven days");
    for (const auto& item : sign->items) {
        const auto d = std::size_t(item->day);
        fuzz::require(item->amountT->text() == (d <= list.size() ? list[d - 1] : std::string()),
                      "the day's prize");
        fuzz::require(item->look == SigninItem::lookFor(item->day, loginDay), "the day's look");
        fuzz::require((item->lightB != nullptr) == (item->day == loginDay), "only today's card claims");
    }
    if (!sign->currentItem) {
        m.dispose(sign);
        m.checkTrace();
        return 0;
    }

    sign->currentItem->lightB->dispatchEventWith(platform::Event::TRIGGERED);
    sign->currentItem->lightB->dispatchEventWith(platform::Event::TRIGGERED);
    m.frames(2);
    fuzz::require(net.methods.size() == 2 && net.methods[1] == "getLoginPrise", "one claim");
    const std::optional<Json> none;
    const auto reply = pieces.size() > 1 ? platform::jsonParse(pieces[1]) : none;
    const bool passes = reply && reply->is_object() && replyPasses(*reply);
    if (passes) {
        fuzz::require(p.loginDay == (loginDay < 100 ? loginDay + 100 : loginDay), "the day claimed");
        const auto amount = memberAmount(*reply, "data");
        fuzz::require(p.haveMoney == (amount ? double(*amount) : kStart), "the balance as sent");
        fuzz::require(net.lobby->coins == (amount ? std::vector<std::string>{std::to_string(*amount)}
                                                  : std::vector<std::string>{}),
                      "the card as the balance");
    } else {
        fuzz::require(p.loginDay == loginDay && p.haveMoney == kStart && net.lobby->coins.empty(),
                      "a failed claim changes nothing");
    }
    m.wait(0.5); // the closing
    m.dispose(sign);
    m.checkTrace();
    return 0;
}
