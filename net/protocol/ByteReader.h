#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "net/protocol/DecodeStatus.h"
#include "net/protocol/Value.h"

namespace net {

// Reads the encoding ByteWriter writes. Every read checks the bytes left first and returns
// false on failure; the first failure sticks (status()), and every later read fails too, so
// a decoder can read all its fields and check once. Never throws, never reads past the end.
// `what` names the field in the failure text; it must be a string literal.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data, const CodecLimits& limits = {})
        : data_(data), limits_(limits) {}

    bool ReadU8(uint8_t& out, const char* what = "u8");
    bool ReadU16(uint16_t& out, const char* what = "u16");
    bool ReadU32(uint32_t& out, const char* what = "u32");
    bool ReadI16(int16_t& out, const char* what = "i16");
    bool ReadI32(int32_t& out, const char* what = "i32");
    bool ReadF32(float& out, const char* what = "f32");
    bool ReadF64(double& out, const char* what = "f64");
    bool ReadBool(bool& out, const char* what = "bool");  // only 0 or 1
    bool ReadVarU32(uint32_t& out, const char* what = "varint");
    bool ReadVarU64(uint64_t& out, const char* what = "varint");
    bool ReadVarI32(int32_t& out, const char* what = "varint");
    bool ReadString(std::string& out, const char* what = "string");  // UTF-8 checked
    bool ReadBytes(Bytes& out, const char* what = "bytes");
    // A varint length and a view of that many bytes, without copying.
    bool ReadBytesView(std::span<const uint8_t>& out, const char* what = "bytes");
    bool ReadVec3(Vec3& out, const char* what = "vec3");
    bool ReadQuat(Quat& out, const char* what = "quat");

    bool ReadValue(Value& out, const char* what = "value");
    bool ReadArray(Array& out, const char* what = "array");
    bool ReadTable(Table& out, const char* what = "table");

    // A raw view of the next `count` bytes (no length prefix).
    bool ReadRaw(size_t count, std::span<const uint8_t>& out, const char* what = "bytes");

    // Records a failure found by the caller (e.g. an out-of-range enum); false for chaining.
    bool Fail(DecodeError error, const char* what);
    // Fails with TrailingBytes unless everything was read.
    bool ExpectEnd(const char* what = "message");

    bool ok() const { return status_.ok(); }
    const DecodeStatus& status() const { return status_; }
    size_t offset() const { return pos_; }
    size_t remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ == data_.size(); }
    const CodecLimits& limits() const { return limits_; }

private:
    bool Need(size_t count, const char* what);
    bool ReadValueAt(Value& out, uint32_t depth, const char* what);
    bool ReadArrayAt(Array& out, uint32_t depth, const char* what);
    bool ReadTableAt(Table& out, uint32_t depth, const char* what);
    bool ReadCount(uint32_t& out, uint32_t limit, const char* what);

    std::span<const uint8_t> data_;
    CodecLimits limits_;
    size_t pos_ = 0;
    DecodeStatus status_;
};

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsValidUtf8(std::string_view s);

}  // namespace net
