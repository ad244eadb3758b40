/*
 * Implements a tagged value: type_ says which member counts, and vector_ or map_ is set while
 * type_ is Vector or Map. Constructors, moves and reset() keep that pairing, so accessors check
 * type_ alone before they dereference. Text is converted by the two parsers at the top, and
 * numbers too wide for an integer result are clamped. The mutable container accessors may change
 * the value's own kind, while the const ones leave it alone.
 */
#include "engine/base/Value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <strings.h>

namespace engine {
namespace {

// The const accessors return references, so a value of another kind needs a lasting empty
// container to refer to, not a temporary.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Doubles outside the target range (or NaN) would be undefined behaviour to cast.
int64_t clampToInt64(double d) {
    if (std::isnan(d)) return 0;
    // As a double this constant rounds up to 2^63, one more than INT64_MAX, so the test must be >=
    // to keep 2^63 itself away from the cast.
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// Leading whitespace and a leading '+' are common in hand-written data files.
std::string_view trimmedNumber(std::string_view s) {
    // from_chars skips neither blanks nor '+', so " +12" would fail to parse without this. Only
    // one '+' is removed.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return s;
}

double parseDouble(std::string_view text) {
    std::string_view s = trimmedNumber(text);
    double d = 0.0;
    // The result code is not needed: on failure or overflow d keeps its 0, so "abc" and "1e999"
    // both give 0. Trailing text is ignored, so "2.5px" gives 2.5.
    std::from_chars(s.data(), s.data() + s.size(), d);
    return d;
}

int64_t parseInt64(std::string_view text) {
    std::string_view s = trimmedNumber(text);
    int64_t i = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
    // from_chars leaves i unchanged on overflow, so the sign in the text decides which limit is
    // returned.
    if (ec == std::errc::result_out_of_range) return s.starts_with('-') ? INT64_MIN : INT64_MAX;
    // "2.9" or "1e3": the integer part alone would misread the exponent form.
    if (ec == std::errc() && end != s.data() + s.size() && (*end == '.' || *end == 'e' || *end == 'E')) {
        // The whole text is read again as a double and truncated: "2.9" gives 2 and "1e3" gives
        // 1000. Other trailing text does not come here, so "12px" stays 12.
        return clampToInt64(parseDouble(s));
    }
    return ec == std::errc() ? i : 0;
}

}  // namespace

Value::Value(bool v) : type_(Type::Bool), bool_(v) {}
Value::Value(int v) : type_(Type::Int), int_(v) {}
Value::Value(unsigned v) : type_(Type::Int), int_(v) {}
Value::Value(int64_t v) : type_(Type::Int), int_(v) {}
Value::Value(double v) : type_(Type::Double), double_(v) {}
Value::Value(float v) : type_(Type::Double), double_(v) {}
// A null pointer becomes an empty string, not a null value: isNull() is false for it.
Value::Value(const char* v) : type_(Type::String), string_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::String), string_(std::move(v)) {}
Value::Value(std::string_view v) : type_(Type::String), string_(v) {}
Value::Value(ValueVector v) : type_(Type::Vector), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Map), map_(std::make_unique<ValueMap>(std::move(v))) {}

// Copies the whole tree: the containers are cloned, and their elements come back through this
// constructor, so the two values share nothing.
Value::Value(const Value& other)
    : type_(other.type_),
      bool_(other.bool_),
      int_(other.int_),
      double_(other.double_),
      string_(other.string_),
      vector_(other.vector_ ? std::make_unique<ValueVector>(*other.vector_) : nullptr),
      map_(other.map_ ? std::make_unique<ValueMap>(*other.map_) : nullptr) {}

Value::Value(Value&& other) noexcept
    : type_(other.type_),
      bool_(other.bool_),
      int_(other.int_),
      double_(other.double_),
      string_(std::move(other.string_)),
      vector_(std::move(other.vector_)),
      map_(std::move(other.map_)) {
    // Moving empties other's pointers but not its type_. Without the reset it would still claim to
    // be a Vector or Map and be dereferenced as one.
    other.reset();
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // If copying throws, this value is still untouched.
        Value copy(other);  // copy first: other may live inside this tree
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // Take other's parts before dropping ours, since other may be a child of this value.
        Type type = other.type_;
        bool b = other.bool_;
        int64_t i = other.int_;
        double d = other.double_;
        std::string s = std::move(other.string_);
        std::unique_ptr<ValueVector> vec = std::move(other.vector_);
        std::unique_ptr<ValueMap> map = std::move(other.map_);
        other.reset();
        type_ = type;
        bool_ = b;
        int_ = i;
        double_ = d;
        string_ = std::move(s);
        vector_ = std::move(vec);
        map_ = std::move(map);
    }
    return *this;
}

Value::~Value() = default;

void Value::reset() {
    type_ = Type::Null;
    bool_ = false;
    int_ = 0;
    double_ = 0.0;
    string_.clear();
    vector_.reset();
    map_.reset();
}

int Value::asInt() const {
    // Going through 64 bits lets one clamp serve each kind: the double 3e9 is 3000000000 here and
    // comes back as INT_MAX.
    int64_t v = asInt64();
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int64_t Value::asInt64() const {
    switch (type_) {
        case Type::Bool: return bool_ ? 1 : 0;
        case Type::Int: return int_;
        case Type::Double: return clampToInt64(double_);
        case Type::String: return parseInt64(string_);
        default: return 0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

double Value::asDouble() const {
    switch (type_) {
        case Type::Bool: return bool_ ? 1.0 : 0.0;
        case Type::Int: return static_cast<double>(int_);
        case Type::Double: return double_;
        case Type::String: return parseDouble(string_);
        default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (type_) {
        case Type::Bool: return bool_;
        case Type::Int: return int_ != 0;
        case Type::Double: return double_ != 0.0;
        case Type::String:
            if (strcasecmp(string_.c_str(), "true") == 0 || strcasecmp(string_.c_str(), "yes") == 0) return true;
            // Words such as "no" or "false" need no case of their own, since they fail to parse
            // and give 0.
            return parseDouble(string_) != 0.0;
        default: return false;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::Bool: return bool_ ? "true" : "false";
        case Type::Int: return std::to_string(int_);
        case Type::Double: {
            char buf[32];
            // to_chars writes no terminator, so the string is built from the range up to end. The
            // shortest form of a double takes at most 24 characters, so buf has room.
            auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), double_);
            return ec == std::errc() ? std::string(buf, end) : std::string();
        }
        case Type::String: return string_;
        default: return {};
    }
}

ValueVector& Value::asValueVector() {
    // Whatever the value held before is discarded. The returned reference points into this value
    // and dangles once the value is assigned another or destroyed.
    if (type_ != Type::Vector) *this = Value(ValueVector{});
    return *vector_;
}

const ValueVector& Value::asValueVector() const { return type_ == Type::Vector ? *vector_ : kEmptyVector; }

ValueMap& Value::asValueMap() {
    if (type_ != Type::Map) *this = Value(ValueMap{});
    return *map_;
}

const ValueMap& Value::asValueMap() const { return type_ == Type::Map ? *map_ : kEmptyMap; }

bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::Bool: return bool_ == other.bool_;
        case Type::Int: return int_ == other.int_;
        case Type::Double: return double_ == other.double_;
        case Type::String: return string_ == other.string_;
        // The kinds are known to match by now, so both pointers are set. Elements are compared by
        // this same operator, down the tree.
        case Type::Vector: return *vector_ == *other.vector_;
        case Type::Map: return *map_ == *other.map_;
    }
    return false;
}

}  // namespace engine
