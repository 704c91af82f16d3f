// The room conditions: "getRoomCondition" as the mode carousel's control asks for it, answered
// with the input through the request base into getroomBack, then every room button's entry check
// at a few balances, and the table's reading of the chosen room (base stake, server address).
// Checked: the table is replaced only by a passing reply with status "0" and a non-empty list,
// and marked loaded only then; a refused entry while none is loaded asks again; a room is entered only when
// it exists and the balance lies within its bounds, and a refusal says which bound (or that the server is
// busy).

#include "FuzzNet.h"
#include "com/core/datas/RoomConditionData.h"
#include "com/core/util/JsonValue.h"
#include "com/hall/main/LeverMode.h"
#include "com/hall/main/RoomFirstLevel.h"
#include "platform/io/Json.h"

using com::core::Json;
using com::core::PlayerDataBase;
using com::core::datas::RoomConditionData;
using com::hall::main::LeverModeControl;
using com::hall::main::RoomFirstLevelControl;

namespace {
// A table that an earlier reply left, so that one that must not replace it can be seen not to.
const Json kRooms = {
    {"status", "0"},
    {"data",
     {{{"roomId", "11"}, {"blanceSort", "coins"}, {"limitJoinNum", 100}, {"maxJoinNum", -1}},
      {{"roomId", "12"}, {"blanceSort", "coins"}, {"limitJoinNum", 5000}, {"maxJoinNum", 9000}}}}};

bool startsWith(const std::string& s, const std::string& head) {
    return s.rfind(head, 0) == 0;
}
} // namespace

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
    auto& rooms = RoomConditionData::instance();
    rooms.resetForTests();
    auto rng = fuzz::Rng::of(data, size);
    const bool hadRooms = rng.next() % 4 == 0;
    if (hadRooms) rooms.updateConditionVec(kRooms);
    const auto before = rooms.list();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    net.replies.push_back(bytes);
    // The carousel's control without its view sends the same request.
    auto control = std::make_shared<RoomFirstLevelControl>(nullptr);
    control->start();
    fuzz::Net::deliver();
    fuzz::require(net.methods == std::vector<std::string>{"getRoomCondition"}, "one request");
    fuzz::require(net.feedback->busyShows == 0, "the room request is silent");

    const auto reply = platform::jsonParse(bytes);
    const bool passes = reply && reply->is_object() && com::core::util::replyPasses(*reply);
    const Json* list = nullptr;
    if (passes) {
        // The table's own test: the text "0" exactly, or a number or false that reads as 0.
        const Json& status = (*reply)["status"];
        const bool zero = status.is_string() ? status == Json("0") : !status.is_null();
        if (zero && reply->contains("data") && (*reply)["data"].is_array() && !(*reply)["data"].empty())
            list = &(*reply)["data"];
    }
    if (!list) {
        fuzz::require(rooms.list().has_value() == before.has_value(), "the table kept");
        if (before) fuzz::require(rooms.list()->size() == before->size(), "the table kept whole");
    } else {
        fuzz::require(rooms.list() && rooms.list()->size() == list->size(), "one room per entry");
    }
    fuzz::require(p.isroomConfig == (passes && rooms.hasList()), "loaded once a reply finds rooms");
    control.reset();

    // Every room button at a few balances; the player's record moves only on an entry. A refusal
    // while no rooms are loaded asks for them again (one request at a time).
    auto lever = std::make_shared<LeverModeControl>(nullptr);
    bool refused = false;
    const double balances[] = {0, 99, 100, 5000, 9001, 1e15, -5, 123456.9};
    for (const char* id : {"11", "12", "13", "14"}) {
        for (int i = 0; i < 3; ++i) {
            net.lobby->clear();
            p.haveMoney = balances[rng.next() % std::size(balances)];
            p.playerRoomId.clear();
            p.loadBgType = 0;
            lever->enterRoom(id, "fuzz");
            const auto room = rooms.getConditionByID(id);
            const bool entered = p.playerRoomId == id;
            fuzz::require(entered == rooms.checkEnoughCoins(id), "entered exactly when the check passes");
            if (entered) {
                fuzz::require(room.has_value() && p.loadBgType == 3, "entered a room that exists");
                fuzz::require(net.lobby->toasts.empty(), "no toast on an entry");
                const std::int64_t wealth = room->blanceSort() == PlayerDataBase::COINS
                                                ? com::core::util::truncToInt64(p.haveMoney)
                                                : 0;
                fuzz::require((room->minNeed() == -1 || wealth >= room->minNeed()) &&
                                  (room->maxNeed() == -1 || wealth <= room->maxNeed()),
                              "within the room's bounds");
                // What the table reads of the room it enters.
                (void)room->basicBit(), (void)room->serverUrl(), (void)room->serverPort(), (void)room->name();
            } else {
                refused = true;
                fuzz::require(p.playerRoomId.empty() && p.loadBgType == 0, "a refusal changes nothing");
                fuzz::require(net.lobby->toasts.size() == 1, "a refusal toasts once");
                const std::string& why = net.lobby->toasts.front();
                fuzz::require(room
                                  ? (startsWith(why, "Up to ") || why.ends_with(LeverModeControl::tipSuffixS))
                                  : why == LeverModeControl::tipBusy,
                              "the refusal names its reason");
            }
        }
    }
    // The input's requests end with it (no reply is left, so a re-ask fails as a dropped one).
    fuzz::Net::deliver();
    fuzz::require(platform::HttpClient::inFlight() == 0, "nothing left in flight");
    const bool reasked = net.methods.size() == 2 && net.methods[1] == "getRoomCondition";
    fuzz::require(net.methods.size() <= 2, "one request at a time");
    fuzz::require(reasked == (refused && !p.isroomConfig), "rooms asked for again only while none loaded");
    return 0;
}
