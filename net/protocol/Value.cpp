/*
 * Compares values and renders them as log text. Both operations walk nested arrays and tables
 * recursively, so their stack use grows with the nesting depth.
 */
#include "net/protocol/Value.h"

#include <fmt/format.h>

namespace net {

// The variant compares its index before its contents, so u8(1) and i32(1) differ, while two nulls
// are equal.
bool Value::operator==(const Value& other) const { return v_ == other.v_; }

namespace {

// The accessors are dereferenced unchecked because type() reads the same variant index, so the
// chosen case guarantees a non-null pointer. That holds only while ValueType and Storage list
// their types in the same order.
void AppendDebug(std::string& out, const Value& value) {
    switch (value.type()) {
        case ValueType::Null: out += "null"; break;
        case ValueType::U8: out += fmt::format("u8({})", *value.AsU8()); break;
        case ValueType::I16: out += fmt::format("i16({})", *value.AsI16()); break;
        case ValueType::I32: out += fmt::format("i32({})", *value.AsI32()); break;
        case ValueType::F32: out += fmt::format("f32({})", *value.AsF32()); break;
        case ValueType::F64: out += fmt::format("f64({})", *value.AsF64()); break;
        case ValueType::Bool: out += *value.AsBool() ? "true" : "false"; break;
        case ValueType::String: out += fmt::format("\"{}\"", *value.AsString()); break;
        case ValueType::Vec3: {
            const Vec3& v = *value.AsVec3();
            out += fmt::format("vec3({}, {}, {})", v.x, v.y, v.z);
            break;
        }
        case ValueType::Quat: {
            const Quat& q = *value.AsQuat();
            out += fmt::format("quat({}, {}, {}, {})", q.x, q.y, q.z, q.w);
            break;
        }
        // Prints the length alone, so a large payload cannot swell the line: three bytes give
        // bytes[3].
        case ValueType::Bytes: out += fmt::format("bytes[{}]", value.AsBytes()->size()); break;
        case ValueType::Array: {
            out += '[';
            bool first = true;
            for (const Value& item : *value.AsArray()) {
                if (!first) out += ", ";
                first = false;
                AppendDebug(out, item);
            }
            out += ']';
            break;
        }
        case ValueType::Table: {
            out += '{';
            bool first = true;
            // The map iterates in key order, so the order of insertion does not affect the text.
            for (const auto& [key, item] : *value.AsTable()) {
                if (!first) out += ", ";
                first = false;
                out += fmt::format("\"{}\": ", key);
                AppendDebug(out, item);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

std::string ToDebugString(const Value& value) {
    std::string out;
    AppendDebug(out, value);
    return out;
}

}  // namespace net
