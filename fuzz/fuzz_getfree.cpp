// The free-coins widget of the lobby, headless: it asks "getNextFreeTimer" when it is made (the
// first piece of the input answers), counts down, and once ready a press collects through
// "getFreePrice" (the second piece), which writes the balance, lets the amount fly up and starts
// the next countdown (the third piece answers a later collection). Checked: the countdown shows
// the reply's seconds as HH:MM:SS and the widget is ready exactly when none are left; a press
// while waiting sends nothing; the balance changes only to the `total` a passing collection
// sends, and the card is told the balance after every passing collection; nothing names a
// missing texture.

#include "FuzzModule.h"
#include "com/hall/main/GetFree.h"
#include "com/hall/util/HallUtil.h"
#include "platform/io/Json.h"

using com::core::Json;
using com::core::PlayerDataBase;
using com::hall::main::GetFree;
using namespace com::core::util;

namespace {
constexpr double kStart = 1234;

const Json& dataOf(const std::optional<Json>& reply) {
    static const Json none;
    return reply && reply->is_object() && reply->contains("data") ? (*reply)["data"] : none;
}

// The display after a passing timer reply (or the countdown's own state without one).
void checkCountdown(GetFree& w, const std::optional<Json>& reply) {
    const auto seconds = memberInt64(dataOf(reply), "julitime");
    fuzz::require(w.ready() == (seconds <= 0), "ready exactly when no time is left");
    fuzz::require(w.bottomGetFreeT->text() == com::hall::util::clockText(seconds),
                  "the time left as HH:MM:SS");
    fuzz::require(w.coins == memberText(dataOf(reply), "coin"), "the next amount as sent");
}

bool passing(const std::optional<Json>& reply) {
    return reply && reply->is_object() && replyPasses(*reply);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& m = fuzz::Module::start(data, size);
    auto& net = fuzz::Net::get();
    auto& p = PlayerDataBase::instance();
    p.playerId = "1001";
    p.haveMoney = kStart;
    auto rng = fuzz::Rng::of(data, size);
    const auto pieces = fuzz::parts(data, size, 3);
    for (const auto& piece : pieces)
        net.replies.push_back(piece);
    std::vector<std::optional<Json>> replies;
    for (const auto& piece : pieces)
        replies.push_back(platform::jsonParse(piece));

    auto w = GetFree::create();
    m.content()->addChild(w);
    m.frames(2);
    fuzz::require(net.methods == std::vector<std::string>{"getNextFreeTimer"}, "the countdown is asked for");
    fuzz::require(net.feedback->busyShows == 0, "silently");
    if (passing(replies[0]))
        checkCountdown(*w, replies[0]);
    else
        fuzz::require(!w->ready(), "waiting without an answer");

    // A press while waiting sends nothing; a short countdown runs out.
    if (!w->ready()) {
        w->bottomGetFreeB->dispatchEventWith(platform::Event::TRIGGERED);
        m.frames(1);
        fuzz::require(net.methods.size() == 1, "no collection while waiting");
    }
    const auto left = memberInt64(dataOf(replies[0]), "julitime");
    if (!w->ready() && passing(replies[0]) && left > 0 && left <= 3) {
        m.wait(double(left) + 0.2);
        fuzz::require(w->ready(), "ready once the countdown has run out");
    }

    std::size_t answer = 1;
    double expect = kStart;
    for (int press = 0; press < 2 && w->ready(); ++press, ++answer) {
        const auto sent = net.methods.size();
        net.lobby->coins.clear();
        w->bottomGetFreeB->dispatchEventWith(platform::Event::TRIGGERED);
        w->bottomGetFreeB->dispatchEventWith(platform::Event::TRIGGERED); // a second press sends nothing
        m.frames(2);
        fuzz::require(net.methods.size() == sent + 1 && net.methods.back() == "getFreePrice",
                      "one collection");
        const std::optional<Json> none;
        const auto& reply = answer < replies.size() ? replies[answer] : none;
        if (passing(reply)) {
            if (auto total = memberAmount(dataOf(reply), "total")) expect = double(*total);
            fuzz::require(net.lobby->coins == std::vector<std::string>{com::hall::util::amountText(expect)},
                          "the card shows the balance");
            checkCountdown(*w, reply);
        } else {
            fuzz::require(net.lobby->coins.empty(), "a failed collection tells the card nothing");
        }
        fuzz::require(p.haveMoney == expect, "the balance only as a collection sent it");
        if (rng.next() % 2) {
            m.wait(0.4); // the amount flies up
            m.draw();
        }
    }
    m.draw();
    m.dispose(w);
    m.checkTrace();
    return 0;
}
