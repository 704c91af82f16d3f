/*
 * Converts between AMF3 bytes and Amf3Value trees. Amf3Reader descends recursively from value()
 * and keeps three tables, of strings, traits and composites, which later parts of the input refer
 * to by index; the order in which they are filled is therefore part of the format. Writer mirrors
 * the descent but emits no references. Both count nodes and depth against Amf3Limits, and a
 * failure at any level abandons the whole conversion, so callers never receive a partial result.
 */
#include "com/hall/util/Amf3.h"

#include <bit>
#include <cstring>

namespace com::hall::util {

namespace {
// The byte that opens each value. Other AMF3 markers, such as 0x08 for a date, make the decode
// fail.
enum Marker : std::uint8_t {
    kUndefined = 0x00,
    kNull = 0x01,
    kFalse = 0x02,
    kTrue = 0x03,
    kInteger = 0x04,
    kDouble = 0x05,
    kString = 0x06,
    kArray = 0x09,
    kObject = 0x0A,
};

// A U29 takes one to four bytes and holds 29 bits: seven from each of the first three bytes and
// eight from the fourth.
constexpr std::uint32_t kU29Max = (1u << 29) - 1;
// The signed range of 29 bits, -268435456 to 268435455.
constexpr std::int32_t kIntMin = -(1 << 28), kIntMax = (1 << 28) - 1;
// Lengths and counts carry a flag bit beside them in a U29.
constexpr std::size_t kLengthMax = (std::size_t(1) << 28) - 1;

// The accessors return references, so a value without text, elements or members needs a lasting
// empty object to refer to.
const std::string& emptyText() {
    static const std::string s;
    return s;
}
const Amf3Value::Members& noMembers() {
    static const Amf3Value::Members m;
    return m;
}
const std::vector<Amf3Value>& noElements() {
    static const std::vector<Amf3Value> e;
    return e;
}
} // namespace

Amf3Value Amf3Value::null() {
    Amf3Value v;
    v.type_ = Type::Null;
    return v;
}

Amf3Value Amf3Value::boolean(bool value) {
    Amf3Value v;
    v.type_ = value ? Type::True : Type::False;
    return v;
}

Amf3Value Amf3Value::integer(std::int32_t value) {
    Amf3Value v;
    v.type_ = Type::Integer;
    v.integer_ = value;
    return v;
}

Amf3Value Amf3Value::number(double value) {
    Amf3Value v;
    v.type_ = Type::Double;
    v.number_ = value;
    return v;
}

// Copies of the value share this one immutable string.
Amf3Value Amf3Value::string(std::string value) {
    Amf3Value v;
    v.type_ = Type::String;
    v.text_ = std::make_shared<const std::string>(std::move(value));
    return v;
}

// The flag tells an array from an object once both are plain composites; Amf3Reader::reference()
// depends on it.
Amf3Value Amf3Value::array(std::vector<Amf3Value> dense, Members named) {
    auto c = std::make_shared<Composite>();
    c->array = true;
    c->elements = std::move(dense);
    c->members = std::move(named);
    Amf3Value v;
    v.type_ = Type::Array;
    v.composite_ = std::move(c);
    return v;
}

// The class name stays with the value but is not written by amf3Encode().
Amf3Value Amf3Value::object(Members members, std::string className) {
    auto c = std::make_shared<Composite>();
    c->className = std::move(className);
    c->members = std::move(members);
    Amf3Value v;
    v.type_ = Type::Object;
    v.composite_ = std::move(c);
    return v;
}

const std::string& Amf3Value::text() const {
    return text_ ? *text_ : emptyText();
}

const std::vector<Amf3Value>& Amf3Value::elements() const {
    return composite_ ? composite_->elements : noElements();
}

const Amf3Value::Members& Amf3Value::members() const {
    return composite_ ? composite_->members : noMembers();
}

// With duplicate names the first one wins. The pointer refers into the shared composite and is
// good only as long as that lives; a value that is neither array nor object has no members and
// gives null.
const Amf3Value* Amf3Value::member(std::string_view name) const {
    for (const auto& [n, v] : members())
        if (n == name) return &v;
    return nullptr;
}

// Reads one value; every failure returns false and the whole decode gives nothing.
class Amf3Reader {
public:
    // Only a view of the input is kept, so the bytes must outlive the reader. Strings are copied
    // out, so the decoded value does not depend on them.
    Amf3Reader(std::string_view in, const Amf3Limits& limits) : in_(in), limits_(limits) {}

    // The value must use up the input: the bytes 01 01 are a null followed by a stray byte, and
    // fail.
    bool readTop(Amf3Value& out) { return value(out, 0) && pos_ == in_.size(); }

private:
    // The member layout of a class, sent once and then referred to by index. `sealed` holds the
    // names whose values follow in that order; `dynamic` says that name-value pairs come after
    // them.
    struct Traits {
        std::vector<std::shared_ptr<const std::string>> sealed;
        bool dynamic = false;
    };
    // `complete` stays false while the composite's own contents are being read.
    struct Entry {
        std::shared_ptr<Amf3Value::Composite> composite;
        bool complete = false;
    };

    // Cannot wrap below zero, because every advance of pos_ is checked against the size first.
    std::size_t left() const { return in_.size() - pos_; }

    bool byte(std::uint8_t& b) {
        if (pos_ >= in_.size()) return false;
        b = std::uint8_t(in_[pos_++]);
        return true;
    }

    // The high bit of the first three bytes says that another follows; a fourth byte gives all
    // eight of its bits. 81 00 reads as (1 << 7) | 0 = 128, and FF FF FF FF as the largest value,
    // 536870911.
    bool u29(std::uint32_t& out) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!byte(b)) return false;
            if (i == 3) {
                out = (v << 8) | b;
                return true;
            }
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) {
                out = v;
                return true;
            }
        }
        return false;
    }

    // Counts every value, references and nested ones included, so many tiny values are limited as
    // well as large ones.
    bool countNode() { return ++nodes_ <= limits_.maxNodes; }

    // A string in the string-reference form (values, class names, member names).
    bool text(std::shared_ptr<const std::string>& out) {
        std::uint32_t h;
        if (!u29(h)) return false;
        // The low bit separates the two forms: header 02 refers to string 1, while 07 announces
        // three bytes of inline text.
        if (!(h & 1)) {
            std::size_t index = h >> 1;
            if (index >= strings_.size()) return false;
            out = strings_[index];
            return true;
        }
        std::size_t len = h >> 1;
        if (len > left()) return false;
        // The empty string does not enter the table. Adding it would shift the index of every
        // string after it.
        if (len == 0) {
            static const auto empty = std::make_shared<const std::string>();
            out = empty;
            return true;
        }
        out = std::make_shared<const std::string>(in_.substr(pos_, len));
        pos_ += len;
        strings_.push_back(out);
        return true;
    }

    // Arrays and objects share one table, so the kind is compared as well as the index. An entry
    // not yet complete encloses the reference; accepting it would make a composite own itself and
    // never be freed.
    bool reference(std::uint32_t index, Amf3Value& out, Amf3Value::Type type) {
        if (index >= objects_.size() || !objects_[index].complete) return false; // a cycle
        const auto& c = objects_[index].composite;
        if (c->array != (type == Amf3Value::Type::Array)) return false;
        out.type_ = type;
        out.composite_ = c;
        return true;
    }

    // The slot is taken before the contents are read, because indexes follow the order in which
    // composites begin: an outer object is 0 and the first one inside it is 1. The index is
    // returned, as a reference would dangle when the table grows.
    std::size_t enter() {
        objects_.push_back({std::make_shared<Amf3Value::Composite>(), false});
        return objects_.size() - 1;
    }

    // Name-value pairs up to the empty name.
    bool pairs(Amf3Value::Members& into, std::size_t depth) {
        for (;;) {
            std::shared_ptr<const std::string> name;
            if (!text(name)) return false;
            if (name->empty()) return true;
            Amf3Value v;
            if (!value(v, depth + 1)) return false;
            // Duplicate names are all kept, in the order read.
            into.emplace_back(*name, std::move(v));
        }
    }

    bool array(Amf3Value& out, std::size_t depth) {
        std::uint32_t h;
        if (!u29(h)) return false;
        if (!(h & 1)) return reference(h >> 1, out, Amf3Value::Type::Array);
        // Header 05 is an inline array with two dense elements.
        std::size_t count = h >> 1;
        std::size_t slot = enter();
        // A shared pointer of its own, since nested composites may move the table while this one
        // is being filled.
        auto c = objects_[slot].composite;
        c->array = true;
        // The named part comes before the dense elements in the stream, although the count of the
        // latter has already been read.
        if (!pairs(c->members, depth)) return false;
        if (count > left()) return false; // every element takes a byte at least
        c->elements.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            Amf3Value v;
            if (!value(v, depth + 1)) return false;
            c->elements.push_back(std::move(v));
        }
        objects_[slot].complete = true;
        out.type_ = Amf3Value::Type::Array;
        out.composite_ = std::move(c);
        return true;
    }

    // Header bits, lowest first: inline object, inline traits, externalizable, dynamic, then the
    // number of sealed members. 0x23 is thus an inline class with two sealed members and no
    // dynamic ones.
    bool object(Amf3Value& out, std::size_t depth) {
        std::uint32_t h;
        if (!u29(h)) return false;
        if (!(h & 1)) return reference(h >> 1, out, Amf3Value::Type::Object);
        const Traits* traits = nullptr;
        std::shared_ptr<const std::string> className;
        if (!(h & 2)) {
            std::size_t index = h >> 2;
            if (index >= traits_.size()) return false;
            traits = &traits_[index];
        } else {
            if (h & 4) return false; // externalizable: its bytes are the class's own
            Traits t;
            t.dynamic = (h & 8) != 0;
            std::size_t sealed = h >> 4;
            if (!text(className)) return false;
            // Each name takes at least one byte, so a larger count cannot be true; checking it
            // first bounds the reserve below.
            if (sealed > left()) return false;
            t.sealed.reserve(sealed);
            for (std::size_t i = 0; i < sealed; ++i) {
                std::shared_ptr<const std::string> name;
                if (!text(name)) return false;
                t.sealed.push_back(std::move(name));
            }
            // Stored before the members are read, so that a nested object of the same class can
            // already refer to it.
            traits_.push_back(std::move(t));
            traits = &traits_.back();
        }
        // Copied: reading the members may add traits and move the table.
        const Traits kept = *traits;
        std::size_t slot = enter();
        auto c = objects_[slot].composite;
        if (className) c->className = *className;
        // Sealed values come without their names, in the order the traits list them; dynamic pairs
        // follow and end up in the same member list.
        for (const auto& name : kept.sealed) {
            Amf3Value v;
            if (!value(v, depth + 1)) return false;
            c->members.emplace_back(*name, std::move(v));
        }
        if (kept.dynamic && !pairs(c->members, depth)) return false;
        objects_[slot].complete = true;
        out.type_ = Amf3Value::Type::Object;
        out.composite_ = std::move(c);
        return true;
    }

    // `depth` is the number of composites around this value. Scalars are accepted at any depth:
    // with maxDepth 1 an array of numbers passes, and an array inside it fails.
    bool value(Amf3Value& out, std::size_t depth) {
        if (!countNode()) return false;
        std::uint8_t marker;
        if (!byte(marker)) return false;
        switch (marker) {
        case kUndefined:
            out = Amf3Value();
            return true;
        case kNull:
            out = Amf3Value::null();
            return true;
        case kFalse:
            out = Amf3Value::boolean(false);
            return true;
        case kTrue:
            out = Amf3Value::boolean(true);
            return true;
        case kInteger: {
            std::uint32_t v;
            if (!u29(v)) return false;
            // Bit 28 is the sign of the 29-bit integer: 0x1FFFFFFF becomes 536870911 - 536870912 =
            // -1.
            std::int32_t i = (v & 0x10000000u) ? std::int32_t(v) - (1 << 29) : std::int32_t(v);
            out = Amf3Value::integer(i);
            return true;
        }
        case kDouble: {
            if (left() < 8) return false;
            // The eight bytes come highest first: 3F F0 and six zero bytes give 1.0.
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = (bits << 8) | std::uint8_t(in_[pos_++]);
            out = Amf3Value::number(std::bit_cast<double>(bits));
            return true;
        }
        case kString: {
            std::shared_ptr<const std::string> s;
            if (!text(s)) return false;
            out = Amf3Value();
            out.type_ = Amf3Value::Type::String;
            out.text_ = std::move(s);
            return true;
        }
        case kArray:
        case kObject:
            if (depth >= limits_.maxDepth) return false;
            return marker == kArray ? array(out, depth) : object(out, depth);
        default:
            return false;
        }
    }

    std::string_view in_;
    Amf3Limits limits_;
    std::size_t pos_ = 0;
    std::size_t nodes_ = 0;
    // The three reference tables of this one decode. Entries are only appended, never removed, so
    // an index stays good to the end.
    std::vector<std::shared_ptr<const std::string>> strings_;
    std::vector<Traits> traits_;
    std::vector<Entry> objects_;
};

std::optional<Amf3Value> amf3Decode(std::string_view bytes, const Amf3Limits& limits) {
    Amf3Reader reader(bytes, limits);
    Amf3Value v;
    // What was read before the failure stays in `v` and is dropped here.
    if (!reader.readTop(v)) return std::nullopt;
    return v;
}

namespace {
// Without reference tables a composite used in two places is written out twice and counts twice
// against maxNodes. After a failure `out` holds a broken prefix, which amf3Encode() discards.
class Writer {
public:
    explicit Writer(const Amf3Limits& limits) : limits_(limits) {}
    std::string out;

    bool value(const Amf3Value& v, std::size_t depth) {
        using T = Amf3Value::Type;
        // The size is tested as the output grows, so an oversized tree stops early and not after
        // it has been written in full.
        if (++nodes_ > limits_.maxNodes || out.size() > limits_.maxBytes) return false;
        switch (v.type()) {
        case T::Undefined:
            out += char(kUndefined);
            return true;
        case T::Null:
            out += char(kNull);
            return true;
        case T::False:
            out += char(kFalse);
            return true;
        case T::True:
            out += char(kTrue);
            return true;
        case T::Integer:
            // An integer outside the 29-bit range goes out as a double, which holds any 32-bit
            // integer exactly: 268435456 keeps its value but reads back as Type::Double.
            if (v.integerValue() < kIntMin || v.integerValue() > kIntMax) {
                number(double(v.integerValue()));
                return true;
            }
            out += char(kInteger);
            // The mask keeps the low 29 bits of a negative number: -1 becomes 0x1FFFFFFF, written
            // as FF FF FF FF.
            u29(std::uint32_t(v.integerValue()) & kU29Max);
            return true;
        case T::Double:
            number(v.doubleValue());
            return true;
        case T::String:
            out += char(kString);
            return text(v.text());
        case T::Array:
            if (depth >= limits_.maxDepth || v.elements().size() > kLengthMax) return false;
            out += char(kArray);
            // Count and inline flag: three elements give 7. The kLengthMax test above keeps the
            // shifted count within 29 bits.
            u29(std::uint32_t(v.elements().size() << 1 | 1));
            if (!pairs(v.members(), depth)) return false;
            for (const auto& e : v.elements())
                if (!value(e, depth + 1)) return false;
            return true;
        case T::Object:
            if (depth >= limits_.maxDepth) return false;
            out += char(kObject);
            u29(0x0B); // inline object, inline traits, dynamic, no sealed members
            text("");  // anonymous
            return pairs(v.members(), depth);
        }
        return false;
    }

private:
    // Writes the shortest form; `v` must not exceed kU29Max. 200 becomes 81 48: 200 >> 7 is 1,
    // with the high bit added, and the remainder is 72. In the four-byte form the last byte
    // carries eight bits, so the shifts are 22, 15 and 8.
    void u29(std::uint32_t v) {
        if (v < 0x80) {
            out += char(v);
        } else if (v < 0x4000) {
            out += char(0x80 | (v >> 7));
            out += char(v & 0x7F);
        } else if (v < 0x200000) {
            out += char(0x80 | (v >> 14));
            out += char(0x80 | ((v >> 7) & 0x7F));
            out += char(v & 0x7F);
        } else {
            out += char(0x80 | (v >> 22));
            out += char(0x80 | ((v >> 15) & 0x7F));
            out += char(0x80 | ((v >> 8) & 0x7F));
            out += char(v & 0xFF);
        }
    }

    void number(double d) {
        out += char(kDouble);
        auto bits = std::bit_cast<std::uint64_t>(d);
        for (int i = 7; i >= 0; --i)
            out += char((bits >> (i * 8)) & 0xFF);
    }

    // Always inline. The empty string becomes the single byte 01, which is also how pairs() closes
    // its list.
    bool text(const std::string& s) {
        if (s.size() > kLengthMax || s.size() > limits_.maxBytes) return false;
        u29(std::uint32_t(s.size() << 1 | 1));
        out += s;
        return true;
    }

    // Name-value pairs closed by the empty name; an empty name inside would end them early.
    bool pairs(const Amf3Value::Members& members, std::size_t depth) {
        for (const auto& [name, v] : members) {
            if (name.empty() || !text(name) || !value(v, depth + 1)) return false;
        }
        return text("");
    }

    Amf3Limits limits_;
    std::size_t nodes_ = 0;
};
} // namespace

std::optional<std::string> amf3Encode(const Amf3Value& value, const Amf3Limits& limits) {
    Writer w(limits);
    // Tested once more because the check in value() comes before each write and does not see what
    // the last one added.
    if (!w.value(value, 0) || w.out.size() > limits.maxBytes) return std::nullopt;
    return std::move(w.out);
}

} // namespace com::hall::util
