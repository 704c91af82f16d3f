// The stored accounts file: the whole reader (frame, inflate, AMF 3, the records) on any bytes,
// the same bytes as a bare AMF 3 value, and the round trips of what reads.
#include "com/hall/setPanel/control/AccountItemGoods.h"
#include "com/hall/util/Amf3.h"
#include "com/hall/util/TableFile.h"

#include <cstdint>
#include <cstdlib>

using com::hall::setPanel::control::AccountItemGoods;
using com::hall::util::Amf3Value;
using com::hall::util::TableFile;

namespace {
// What reads must write again, read back the same, and write again byte for byte.
void roundTrip(const Amf3Value& v) {
    auto encoded = com::hall::util::amf3Encode(v);
    if (!encoded) return; // past the writer's limits (a value shared too often)
    auto back = com::hall::util::amf3Decode(*encoded);
    if (!back) std::abort();
    auto again = com::hall::util::amf3Encode(*back);
    if (!again || *again != *encoded) std::abort();

    auto list = AccountItemGoods::listFrom(v);
    if (!list) return;
    // Lists near the size limit may not fit once written out with their overhead.
    auto plain = com::hall::util::amf3Encode(AccountItemGoods::valueOf(*list));
    if (!plain || plain->size() > TableFile::kMaxValueBytes / 2) return;
    auto file = TableFile::encode(AccountItemGoods::valueOf(*list));
    if (!file) std::abort();
    auto read = TableFile::decode(*file);
    if (!read) std::abort();
    auto listBack = AccountItemGoods::listFrom(*read);
    if (!listBack || listBack->size() != list->size()) std::abort();
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*listBack)[i].id() != (*list)[i].id() || (*listBack)[i].hasMore()) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    TableFile::setRandom([] { return 0.5; });
    if (auto v = TableFile::decode(in)) roundTrip(*v);
    if (auto v = com::hall::util::amf3Decode(in)) roundTrip(*v);
    return 0;
}
