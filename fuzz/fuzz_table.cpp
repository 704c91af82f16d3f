// Table traffic: the input is the byte stream a table server sends, cut into reads of varying size
// (chosen from a hash of the input, so a recorded hand works as a seed as it stands), through the
// splitter and the dispatcher into a table controller with no view. Between reads the main juggler
// moves on (the PK and game-over steps run) and the player presses a button now and then.
// Checked: a message that is dropped or ignored leaves the controller and the player's record as
// they were; the buffer and the chips stay under their caps; the seats keep a proper rotation.

#include "com/core/PlayerDataBase.h"
#include "com/core/datas/RoomConditionData.h"
#include "com/teenpatti/control/DeskControl.h"
#include "com/teenpatti/service/TableWire.h"
#include "com/teenpatti/service/TeenpattiSyncService.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Trace.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace com::teenpatti;
using com::core::PlayerDataBase;

namespace {

struct Record {
    double haveMoney;
    bool isIndesk;
    bool operator==(const Record&) const = default;
};

Record record() {
    const auto& p = PlayerDataBase::instance();
    return {p.haveMoney, p.isIndesk};
}

void require(bool ok) {
    if (!ok) std::abort();
}

void checkState(const control::DeskControl& desk) {
    const auto& st = desk.state();
    require(st.chips.size() <= control::DeskControl::kMaxChips);
    require(st.playerAuthz >= -1 && st.playerAuthz <= 4);
    std::array<bool, 5> used{};
    for (const auto& s : st.seats) {
        require(s.position >= 0 && s.position <= 4 && !used[s.position]);
        used[s.position] = true;
        require(s.cards >= 0 && s.cards <= 3);
    }
}

// A small generator seeded from the input.
struct Rng {
    uint64_t s;
    uint32_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(s >> 33);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Trace::setEcho(false);
    auto& p = PlayerDataBase::instance();
    p.playerId = "1001";
    p.playerRoomId = "11";
    com::core::Json rooms = {
        {"status", 0}, {"data", {{{"roomId", "11"}, {"basicBit", 100}, {"url", "127.0.0.1"}, {"port", 1}}}}};
    com::core::datas::RoomConditionData::instance().updateConditionVec(rooms);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& p = PlayerDataBase::instance();
    p.haveMoney = 20000;
    p.isIndesk = false;
    p.isInGame = true;
    uint64_t h = 1469598103934665603ULL;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 1099511628211ULL;
    Rng rng{h};

    auto desk = control::DeskControl::create(nullptr);
    service::MessageSplitter splitter;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const double steps[] = {0, 1.0 / 60, 0.25, 0.5, 1, 3, 4.5};
    size_t at = 0;
    while (at < bytes.size()) {
        const uint32_t r = rng.next();
        const size_t len = (r & 7) == 0 ? 1 + r % 4096 : 1 + r % 97;
        std::vector<service::RawMessage> messages;
        const bool fits = splitter.feed(bytes.substr(at, len), messages);
        at += len;
        require(splitter.buffered() <= service::MessageSplitter::kMaxMessage);
        for (const auto& m : messages) {
            const auto before = desk->state();
            const auto beforeRecord = record();
            const auto outcome = service::TeenpattiSyncService::dispatch(*desk, m);
            if (outcome != service::TeenpattiSyncService::Outcome::Applied) {
                require(desk->state() == before);
                require(record() == beforeRecord);
            }
            checkState(*desk);
        }
        if (!fits) break; // the connection would be closed here
        if (rng.next() % 5 == 0) desk->onButton(control::DeskButton(rng.next() % 8)); // every button but Back
        if (rng.next() % 7 == 0) desk->onRaiseAmount(int(rng.next() % 6) - 1, "");
        if (rng.next() % 9 == 0) desk->onHeadTapped(int(rng.next() % 7) - 1);
        platform::Juggler::main().advanceTime(steps[rng.next() % std::size(steps)]);
        checkState(*desk);
    }
    desk.reset();
    platform::Juggler::main().purge();
    return 0;
}
