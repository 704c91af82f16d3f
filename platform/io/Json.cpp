/*
 * Turns JSON text into values and values back into text, with loose readers for single members on
 * top. To parse, jsonParse drops a byte-order mark, depthWithin scans the brackets, and the
 * library's parser then sends events to a Builder, which assembles the tree on its own stack.
 * Writing is one recursive walk that appends to a single string. The member readers go through
 * jsonToText and jsonToNumber, so a number becomes the same text there as in jsonStringify. No
 * state is kept between calls.
 */
#include "platform/io/Json.h"

#include "platform/text/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// The deepest nesting jsonParse accepts: 512 open brackets pass, the 513th fails. write() calls
// itself once per level and has no limit of its own, so this bound keeps its recursion shallow for
// parsed values.
constexpr int kMaxDepth = 512;

void writeString(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < s.size();) {
        // Unsigned, because a plain char may be negative, and bytes from 0x80 up would then pass
        // the ASCII test.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 15]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
            }
            ++i;
            continue;
        }
        std::size_t n = utf8::sequenceLength(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD for each byte that starts no valid sequence
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    out.push_back('"');
}

// Numbers read the way the servers' script runtimes write them.
void writeDouble(std::string& out, double x) {
    // Tested first, since the code below would print inf or nan, which JSON does not have.
    if (!std::isfinite(x)) {
        out += "null";
        return;
    }
    // Zero lies below the 1e-6 bound, so without this case it would come out in exponent form.
    if (x == 0) {
        out += "0"; // also -0
        return;
    }
    char buf[64];
    double ax = std::fabs(x);
    // Plain digits inside this range, exponent form outside: 0.000001 and 1e20 are written in
    // full, 1e21 becomes 1e+21.
    if (ax >= 1e-6 && ax < 1e21) {
        // Below 1e21 a whole number has at most 21 digits and a sign, well within buf.
        if (std::floor(x) == x) {
            int n = std::snprintf(buf, sizeof buf, "%.0f", x);
            out.append(buf, static_cast<std::size_t>(n));
            return;
        }
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double, so 0.1 stays 0.1.
        auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
        out.append(buf, r.ptr);
        return;
    }
    // to_chars writes at least two exponent digits, so 1.5e-7 arrives as 1.5e-07. The part before
    // the e is kept, the leading zero dropped and the sign put back, giving 1.5e-7.
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string_view t(buf, static_cast<std::size_t>(r.ptr - buf));
    auto e = t.find('e');
    out.append(t.substr(0, e));
    out.push_back('e');
    std::string_view exp = t.substr(e + 1);
    char sign = exp[0];
    exp.remove_prefix(1);
    while (exp.size() > 1 && exp[0] == '0')
        exp.remove_prefix(1);
    out.push_back(sign == '-' ? '-' : '+');
    out.append(exp);
}

void write(std::string& out, const Json& v) {
    switch (v.type()) {
    case Json::value_t::object: {
        out.push_back('{');
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out.push_back(',');
            first = false;
            writeString(out, it.key());
            out.push_back(':');
            write(out, it.value());
        }
        out.push_back('}');
        break;
    }
    case Json::value_t::array: {
        out.push_back('[');
        bool first = true;
        for (auto& e : v) {
            if (!first) out.push_back(',');
            first = false;
            write(out, e);
        }
        out.push_back(']');
        break;
    }
    case Json::value_t::string:
        writeString(out, v.get_ref<const std::string&>());
        break;
    case Json::value_t::boolean:
        out += v.get<bool>() ? "true" : "false";
        break;
    // Printed from the 64-bit integer and not through double, which would round above 2^53:
    // 9007199254740993 keeps its last digit.
    case Json::value_t::number_integer:
        out += std::to_string(v.get<std::int64_t>());
        break;
    case Json::value_t::number_unsigned:
        out += std::to_string(v.get<std::uint64_t>());
        break;
    case Json::value_t::number_float:
        writeDouble(out, v.get<double>());
        break;
    default:
        out += "null";
        break; // null, discarded, binary
    }
}

// Nesting depth outside strings, so that hostile input cannot exhaust the stack later.
bool depthWithin(std::string_view s, int limit) {
    // Brackets are counted, not matched. Stray or mismatched ones are left to the parser, which
    // refuses such text.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string and
            // shift what counts as outside.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Checks the shape by hand and then lets from_chars convert, because from_chars alone would also
// take inf and nan. For " -1.5e3 " the spaces go, the sign is noted, 1.5e3 gives 1500 and the
// result is -1500.
std::optional<double> parseDecimal(std::string_view s) {
    auto ws = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && ws(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && ws(s.back()))
        s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    bool neg = false;
    // from_chars accepts no leading plus, so the sign is taken off here. Just one goes: +-5 fails
    // at the digit count below.
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    // Plain decimal only: digits, one optional point, an optional exponent.
    std::size_t i = 0, digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    // Digits on one side of the point are enough: .5 and 5. pass, a lone point does not.
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t k = j;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])))
            ++k;
        if (k == j) return std::nullopt;
        i = k;
    }
    if (i != s.size()) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Huge magnitudes become infinity, tiny ones zero, as a script runtime reads them.
        bool tiny = s.find_first_of("eE") != std::string_view::npos && s[s.find_first_of("eE") + 1] == '-';
        v = tiny ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return neg ? -v : v;
}

// Builds the value from parser events. The library's own builder looks every member name up
// in the ordered object, which is linear, so a reply with many members took quadratic time
// (seconds for a megabyte). Here each object keeps a hash index of its names instead; a
// repeated name still replaces the value in the place where it first appeared.
class Builder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // Scalars go straight to put(), which adds them to the innermost open container. Returning
    // true tells the parser to go on.
    bool null() { return put(Json(nullptr)); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return put(Json(v)); }
    bool string(string_t& v) { return put(Json(std::move(v))); }
    bool binary(binary_t& v) { return put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) {
        // An opened container waits on the stack and joins its parent when it closes.
        stack_.push_back({Json::object(), {}, {}});
        return true;
    }
    bool key(string_t& k) {
        // Kept until the value arrives. A container as value gets its own frame, so this key is
        // still here when that container closes.
        stack_.back().key = std::move(k);
        return true;
    }
    bool start_array(std::size_t) {
        stack_.push_back({Json::array(), {}, {}});
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // Returning false ends the parse without a throw, and jsonParse turns it into nullopt.
    template <class Exception> bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

    // Moves the tree out, so call it once, after sax_parse has returned true. Text after the value
    // is noticed when root_ is already set, so a filled root_ does not prove success.
    Json result() { return std::move(root_); }

private:
    // One open container. For an array, key and at stay empty.
    struct Frame {
        Json value;
        std::string key;                                 // the member that comes next
        std::unordered_map<std::string, std::size_t> at; // member name -> position
    };

    // The value is moved out before its frame goes. put() runs after the pop, so it sees the
    // parent on top, or an empty stack when this was the root.
    bool close() {
        Json done = std::move(stack_.back().value);
        stack_.pop_back();
        return put(std::move(done));
    }

    bool put(Json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return true;
        }
        Frame& f = stack_.back();
        if (f.value.is_array()) {
            f.value.get_ref<Json::array_t&>().push_back(std::move(v));
            return true;
        }
        // An ordered object is a vector of pairs underneath, and appending to it directly avoids
        // the search by name. The positions in at stay right because members are appended or
        // overwritten here, not erased or moved.
        auto& members = static_cast<Json::object_t::Container&>(f.value.get_ref<Json::object_t&>());
        // try_emplace copies the key, which leaves f.key intact for the move below. In
        // {"a":1,"b":2,"a":3}, a gets position 0 and b gets 1; the second a finds 0 and overwrites
        // it, giving {"a":3,"b":2}.
        auto [it, fresh] = f.at.try_emplace(f.key, members.size());
        if (fresh)
            members.emplace_back(std::move(f.key), std::move(v));
        else
            members[it->second].second = std::move(v);
        return true;
    }

    std::vector<Frame> stack_;
    Json root_;
};

} // namespace

std::string jsonStringify(const Json& value) {
    std::string out;
    write(out, value);
    return out;
}

std::optional<Json> jsonParse(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Runs before any value is built, so text that is too deep costs one scan at most.
    if (!depthWithin(text, kMaxDepth)) return std::nullopt;
    try {
        Builder b;
        // sax_parse is strict by default, so text after the value makes it return false as well.
        if (!Json::sax_parse(text.begin(), text.end(), &b)) return std::nullopt;
        return b.result();
    } catch (const std::exception&) {
        // Covers what building the tree may still throw, such as bad_alloc.
        return std::nullopt;
    }
}

// Binary and discarded values have no kind of their own and count as Missing.
JsonKind jsonKind(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
        return JsonKind::Null;
    case Json::value_t::boolean:
        return JsonKind::Bool;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return JsonKind::Number;
    case Json::value_t::string:
        return JsonKind::Text;
    case Json::value_t::array:
        return JsonKind::Array;
    case Json::value_t::object:
        return JsonKind::Object;
    default:
        return JsonKind::Missing;
    }
}

// A member set to null gives Null and an absent one Missing, while jsonText and jsonNumber give
// the same result for both.
JsonKind jsonMemberKind(const Json& object, std::string_view key) {
    if (!object.is_object()) return JsonKind::Missing;
    auto it = object.find(key);
    return it == object.end() ? JsonKind::Missing : jsonKind(*it);
}

std::string jsonToText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number() || v.is_boolean()) return jsonStringify(v);
    return {};
}

// Whole numbers above 2^53 may be rounded here, which jsonToText avoids. Booleans give nullopt,
// though jsonToText has a text for them.
std::optional<double> jsonToNumber(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return parseDecimal(v.get_ref<const std::string&>());
    return std::nullopt;
}

std::string jsonText(const Json& object, std::string_view key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    return it == object.end() ? std::string() : jsonToText(*it);
}

std::optional<double> jsonNumber(const Json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    return it == object.end() ? std::nullopt : jsonToNumber(*it);
}

} // namespace platform
