#include "com/hall/setPanel/control/AccountItemGoods.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

namespace com::hall::setPanel::control {

using com::hall::util::Amf3Value;

namespace {
std::optional<std::string> idText(const Amf3Value& v) {
    switch (v.type()) {
    case Amf3Value::Type::String:
        return v.text();
    case Amf3Value::Type::Integer:
        return std::to_string(v.integerValue());
    case Amf3Value::Type::Double: {
        if (!std::isfinite(v.doubleValue())) return std::nullopt;
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v.doubleValue());
        return std::string(buf, r.ptr);
    }
    default:
        return std::nullopt;
    }
}
} // namespace

std::optional<std::vector<AccountItemGoods>> AccountItemGoods::listFrom(const Amf3Value& value) {
    if (!value.isArray() || !value.members().empty()) return std::nullopt;
    std::vector<AccountItemGoods> out;
    out.reserve(value.elements().size());
    // A record met again through a reference is read once: a wide record referenced many
    // times must not cost its width every time.
    std::unordered_map<const void*, std::size_t> seen;
    // What the ids come to, written out: no more than a file can hold, however often a long
    // id is shared.
    std::size_t idBytes = 0;
    for (const auto& e : value.elements()) {
        if (!e.isObject()) return std::nullopt;
        if (auto it = seen.find(e.identity()); it != seen.end()) {
            if ((idBytes += out[it->second].id().size()) > kMaxIdBytes) return std::nullopt;
            out.push_back(out[it->second]);
            continue;
        }
        const Amf3Value* id = e.member("ID");
        auto text = id ? idText(*id) : std::nullopt;
        if (!text || (idBytes += text->size()) > kMaxIdBytes) return std::nullopt;
        seen.emplace(e.identity(), out.size());
        out.emplace_back(std::move(*text), e.members().size() > 1);
    }
    return out;
}

Amf3Value AccountItemGoods::valueOf(const std::vector<AccountItemGoods>& list) {
    std::vector<Amf3Value> records;
    records.reserve(list.size());
    for (const auto& a : list)
        records.push_back(Amf3Value::object({{"ID", Amf3Value::string(a.id())}}));
    return Amf3Value::array(std::move(records));
}

} // namespace com::hall::setPanel::control
