#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace net {

// The value types the game sends: remote call arguments, spawn data, event payloads and
// room properties. The tag numbers are the wire tags (net/PROTOCOL.md), so never renumber.
enum class ValueType : uint8_t {
    Null = 0,
    U8 = 1,
    I16 = 2,
    I32 = 3,
    F32 = 4,
    F64 = 5,
    Bool = 6,
    String = 7,  // UTF-8, validated on decode
    Vec3 = 8,    // three f32
    Quat = 9,    // four f32, x y z w
    Bytes = 10,
    Array = 11,
    Table = 12,  // string keys
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;
};

class Value;
using Bytes = std::vector<uint8_t>;
using Array = std::vector<Value>;
// Ordered by key so a table always encodes to the same bytes.
using Table = std::map<std::string, Value, std::less<>>;

// One value of any wire type; default-constructed it is null. The typed accessors return
// null on a type mismatch instead of throwing, so a handler fed a wrong type from the network
// can refuse it and carry on.
class Value {
public:
    using Storage = std::variant<std::monostate, uint8_t, int16_t, int32_t, float, double, bool,
                                 std::string, Vec3, Quat, Bytes, Array, Table>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(uint8_t v) : v_(v) {}
    Value(int16_t v) : v_(v) {}
    Value(int32_t v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}  // without it a literal would become a bool
    Value(Vec3 v) : v_(v) {}
    Value(Quat v) : v_(v) {}
    Value(Bytes v) : v_(std::move(v)) {}
    Value(Array v) : v_(std::move(v)) {}
    Value(Table v) : v_(std::move(v)) {}

    ValueType type() const { return static_cast<ValueType>(v_.index()); }
    bool IsNull() const { return v_.index() == 0; }

    // The stored value when it has exactly type T (no conversions), else null.
    template <class T>
    const T* Get() const { return std::get_if<T>(&v_); }
    template <class T>
    T* Get() { return std::get_if<T>(&v_); }

    const uint8_t* AsU8() const { return Get<uint8_t>(); }
    const int16_t* AsI16() const { return Get<int16_t>(); }
    const int32_t* AsI32() const { return Get<int32_t>(); }
    const float* AsF32() const { return Get<float>(); }
    const double* AsF64() const { return Get<double>(); }
    const bool* AsBool() const { return Get<bool>(); }
    const std::string* AsString() const { return Get<std::string>(); }
    const Vec3* AsVec3() const { return Get<Vec3>(); }
    const Quat* AsQuat() const { return Get<Quat>(); }
    const Bytes* AsBytes() const { return Get<Bytes>(); }
    const Array* AsArray() const { return Get<Array>(); }
    const Table* AsTable() const { return Get<Table>(); }

    const Storage& storage() const { return v_; }

    // Same type and same contents (floats compare with ==, so NaN never equals itself).
    bool operator==(const Value& other) const;

private:
    Storage v_;
};

// Short human-readable form for log lines, e.g. `i16(7)`, `"abc"`, `[u8(1), null]`.
std::string ToDebugString(const Value& value);
const char* ValueTypeName(ValueType type);

}  // namespace net
