#pragma once
// A small tree of plain values: what property lists, the key-value store and the game's
// data files are read into. Maps are ordered so that anything written from them is deterministic.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Value;
/// An ordered list of values.
using ValueVector = std::vector<Value>;
/// Values by name, kept in key order.
using ValueMap = std::map<std::string, Value>;

/// One node of a value tree: null, bool, integer, double, string, vector or map.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Vector, Map };

    /// A null value.
    Value() = default;
    Value(bool v);
    Value(int v);
    Value(unsigned v);
    Value(int64_t v);
    Value(double v);
    Value(float v);
    Value(const char* v);
    Value(std::string v);
    Value(std::string_view v);
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    /// The kind of value held.
    Type getType() const { return type_; }
    /// True for the null value.
    bool isNull() const { return type_ == Type::Null; }

    /// The value as an integer: bools are 0/1, doubles truncate (clamped to the int range),
    /// strings are parsed ("12" -> 12, "2.9" -> 2); anything else is 0.
    int asInt() const;
    /// As asInt, over the full 64-bit range.
    int64_t asInt64() const;
    /// The value as a float; see asDouble.
    float asFloat() const;
    /// The value as a double: numbers and bools convert, strings are parsed; anything else is 0.
    double asDouble() const;
    /// The value as a bool: numbers are true when non-zero; strings "true"/"yes" are true,
    /// "false"/"no"/"" false, other strings true when they parse to a non-zero number.
    bool asBool() const;
    /// The value as text: integers in decimal, doubles in the shortest form that reads back
    /// exactly, bools as "true"/"false"; null, vectors and maps give "".
    std::string asString() const;

    /// The vector held; a value of another kind is turned into an empty vector first.
    ValueVector& asValueVector();
    /// The vector held, or an empty one for a value of another kind.
    const ValueVector& asValueVector() const;
    /// The map held; a value of another kind is turned into an empty map first.
    ValueMap& asValueMap();
    /// The map held, or an empty one for a value of another kind.
    const ValueMap& asValueMap() const;

    /// Same kind and same contents (an int and a double are never equal).
    bool operator==(const Value& other) const;

private:
    void reset();

    Type type_ = Type::Null;
    bool bool_ = false;
    int64_t int_ = 0;
    double double_ = 0.0;
    std::string string_;
    // Held through pointers because the containers hold Value itself.
    std::unique_ptr<ValueVector> vector_;
    std::unique_ptr<ValueMap> map_;
};

}  // namespace engine
