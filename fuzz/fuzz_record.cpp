// The coin history: the real history popup, headless, asks "getHistorys" once its opening ends;
// the input answers it through the request base; the rows are built (the description through the
// inert HTML subset) and drawn. Checked: one row per entry of a passing reply's data list, none
// otherwise; a row's date and time are the first two blank-separated parts of its time text; a
// change shows as a gain only when it reads as a number of 0 or more (or is empty); nothing names a
// missing texture.

#include "FuzzModule.h"
#include "com/hall/record/RecordPanel.h"
#include "com/hall/util/HallUtil.h"
#include "platform/io/Json.h"

using com::core::Json;
using com::core::PlayerDataBase;
using com::hall::record::RecordItem;
using com::hall::record::RecordPanel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& m = fuzz::Module::start(data, size);
    auto& net = fuzz::Net::get();
    PlayerDataBase::instance().playerId = "1001";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    net.replies.push_back(bytes);

    auto record = RecordPanel::create();
    m.content()->addChild(record);
    m.asked(1);
    fuzz::require(net.methods.size() == 1 && net.methods[0] == "getHistorys", "the history is asked for");

    const auto reply = platform::jsonParse(bytes);
    const bool passes = reply && reply->is_object() && com::core::util::replyPasses(*reply);
    fuzz::require(record->reply().has_value() == passes, "only a passing reply is shown");
    const Json none;
    const Json& list = passes && reply->contains("data") ? (*reply)["data"] : none;
    const std::size_t rows = list.is_array() ? std::min(list.size(), com::hall::util::kMaxListRows) : 0;
    if (passes) {
        fuzz::require(record->scroll != nullptr, "a list for a passing reply");
        fuzz::require(record->scroll->getItems().size() == rows, "a row per entry, capped");
    }
    for (std::size_t i = 0; i < rows; ++i) {
        auto row = std::dynamic_pointer_cast<RecordItem>(record->scroll->getItemByIndex(int(i)));
        fuzz::require(row && row->goods, "the row of an entry");
        const auto& g = *row->goods;
        const std::string full = g.createFullTime();
        fuzz::require(full.rfind(g.createDate(), 0) == 0, "the date starts the time text");
        if (full.size() > g.createDate().size())
            fuzz::require(full.compare(g.createDate().size() + 1, g.createTime().size(), g.createTime()) == 0,
                          "the time follows the date");
        const bool gain = g.isGain();
        fuzz::require(row->changeT->text() == (gain ? "+" : "") + g.changeNum() + "=" + g.thenHave(),
                      "the change and the balance after it");
    }
    m.draw();
    m.dispose(record);
    m.checkTrace();
    return 0;
}
