#pragma once

// A small, strict AMF 3 codec for the values the table file keeps: the scalar types, strings,
// arrays and objects, with the string, object and traits reference tables. Anything else
// (dates, XML, byte arrays, vectors, dictionaries, externalizable objects) does not decode.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace com::hall::util {

class Amf3Value {
public:
    enum class Type { Undefined, Null, False, True, Integer, Double, String, Array, Object };
    using Members = std::vector<std::pair<std::string, Amf3Value>>;

    Amf3Value() = default; // undefined

    static Amf3Value null();
    static Amf3Value boolean(bool value);
    static Amf3Value integer(std::int32_t value);
    static Amf3Value number(double value);
    static Amf3Value string(std::string value);
    // A dense array, with an associative part when `named` is not empty.
    static Amf3Value array(std::vector<Amf3Value> dense, Members named = {});
    // An object: sealed members of a typed object first, then its dynamic members; anonymous
    // dynamic objects (an empty class name) are what the encoder writes.
    static Amf3Value object(Members members, std::string className = {});

    Type type() const { return type_; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    std::int32_t integerValue() const { return integer_; }
    double doubleValue() const { return number_; }
    const std::string& text() const;
    // An array's dense part (empty for anything else).
    const std::vector<Amf3Value>& elements() const;
    // An object's members, or an array's associative part (empty for anything else).
    const Members& members() const;
    // The first member of that name, or null.
    const Amf3Value* member(std::string_view name) const;
    // The same array or object (one read through a reference shares it), or null for a scalar.
    const void* identity() const { return composite_.get(); }

    struct Composite {
        bool array = false;
        std::string className;
        Members members;
        std::vector<Amf3Value> elements;
    };

private:
    friend class Amf3Reader;
    Type type_ = Type::Undefined;
    std::int32_t integer_ = 0;
    double number_ = 0;
    // Shared, so that a reference costs one node however large its target is.
    std::shared_ptr<const std::string> text_;
    std::shared_ptr<const Composite> composite_;
};

struct Amf3Limits {
    // Arrays and objects nested inside each other, the outermost counted.
    std::size_t maxDepth = 32;
    // Every value read, references included (or written, each reference written out in full).
    std::size_t maxNodes = 100000;
    // Bytes written.
    std::size_t maxBytes = std::size_t(1) << 20;
};

// Exactly one value that ends at the end of `bytes`, or nothing when the bytes are anything else
// (a marker outside the subset, a length or count past the end, a reference to nothing or to an
// array or object still being read, externalizable traits, trailing bytes, or past a limit).
std::optional<Amf3Value> amf3Decode(std::string_view bytes, const Amf3Limits& limits = {});

// The value as AMF 3 without references: strings and traits inline, every object an anonymous
// dynamic object holding its members in order, an integer outside the 29-bit range as a double.
// Nothing when a string or a count does not fit in 28 bits, or past a limit (a value shared many
// times is written out each time, so it counts each time).
std::optional<std::string> amf3Encode(const Amf3Value& value, const Amf3Limits& limits = {});

} // namespace com::hall::util
