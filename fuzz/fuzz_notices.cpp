// The notices tab, headless: it asks "getNotices" when it is made; the input answers through the
// request base; one title row per record is built, the first one chosen and its HTML content laid
// out, then a few rows are chosen in turn and everything is drawn. Checked: a row per record of a
// passing reply's data list (none for anything else); the chosen row alone is selected and the
// content shows its text (a blank for none); titles over 14 text units show 11 at most and
// "..."; the date badge shows a month name and a day or nothing; nothing names a missing texture.

#include "FuzzModule.h"
#include "com/core/util/Util.h"
#include "com/hall/activity/GameAnnouncement.h"
#include "com/hall/util/HallUtil.h"
#include "platform/io/Json.h"

using com::core::Json;
using com::core::PlayerDataBase;
using com::hall::activity::GameAnnouncement;
using com::hall::activity::GameAnnouncementItem;
using namespace com::core::util;

namespace {
void checkSelected(GameAnnouncement& g, std::size_t chosen) {
    for (std::size_t i = 0; i < g.items.size(); ++i)
        fuzz::require(g.items[i]->enabled() == (i != chosen), "only the chosen row is selected");
    std::string content = memberText(g.items[chosen]->data, "content");
    fuzz::require(g.contentT->text() == (content.empty() ? " " : content), "the chosen notice's text");
}

void checkRow(const GameAnnouncementItem& row) {
    const std::string title = memberText(row.data, "tileName");
    const std::string shown = row.titleT->text();
    if (Util::utf16Length(title) <= 14) {
        fuzz::require(shown == title, "a short title whole");
    } else {
        fuzz::require(shown.size() >= 3 && shown.ends_with("...") &&
                          Util::utf16Length(shown.substr(0, shown.size() - 3)) <= 11 &&
                          title.rfind(shown.substr(0, shown.size() - 3), 0) == 0,
                      "a long title cut to 11 units and \"...\"");
    }
    const std::string month = row.monthT->text();
    bool known = month.empty();
    for (const char* name : GameAnnouncementItem::monthArr)
        known |= month == name;
    fuzz::require(known, "a month name or nothing");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& m = fuzz::Module::start(data, size);
    auto& net = fuzz::Net::get();
    PlayerDataBase::instance().playerId = "1001";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    net.replies.push_back(bytes);
    auto rng = fuzz::Rng::of(data, size);

    auto notices = GameAnnouncement::create();
    m.popupLayer()->addChild(notices);
    m.frames(2);
    fuzz::require(net.methods == std::vector<std::string>{"getNotices"}, "the notices are asked for");
    fuzz::require(net.feedback->toasts == 0, "a refusal of the notices shows nothing");

    const auto reply = platform::jsonParse(bytes);
    const bool passes = reply && reply->is_object() && replyPasses(*reply);
    const Json none;
    const Json& list = passes && reply->contains("data") ? (*reply)["data"] : none;
    fuzz::require(notices->items.size() ==
                      (list.is_array() ? std::min(list.size(), com::hall::util::kMaxListRows) : 0),
                  "a row per record, capped");
    if (!notices->items.empty()) {
        fuzz::require(notices->currentItem == notices->items.front(), "the first chosen");
        checkSelected(*notices, 0);
        for (const auto& row : notices->items)
            checkRow(*row);
        m.draw();
        for (int i = 0; i < 3; ++i) {
            const std::size_t at = rng.next() % notices->items.size();
            notices->items[at]->dispatchEventWith(platform::Event::TRIGGERED);
            checkSelected(*notices, at);
        }
    }
    m.draw();
    m.dispose(notices);
    m.checkTrace();
    return 0;
}
