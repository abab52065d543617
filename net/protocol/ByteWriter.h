#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "net/protocol/Value.h"

namespace net {

// Appends the wire encoding (net/PROTOCOL.md) to a byte buffer. Fixed-width numbers are
// little-endian; lengths, counts and ids are LEB128 varints. Writing cannot fail: limits are
// the reader's business, so a writer can build oversized input for tests.
class ByteWriter {
public:
    ByteWriter() = default;
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(&out) {}
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    void WriteU8(uint8_t v);
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteI16(int16_t v);
    void WriteI32(int32_t v);
    void WriteF32(float v);
    void WriteF64(double v);
    void WriteBool(bool v);
    void WriteVarU32(uint32_t v);
    void WriteVarU64(uint64_t v);
    void WriteVarI32(int32_t v);  // zigzag, so small negatives stay short
    void WriteString(std::string_view s);      // varint length + bytes
    void WriteBytes(std::span<const uint8_t> b);  // varint length + bytes
    void WriteRaw(std::span<const uint8_t> b);    // bytes only, no length
    void WriteVec3(const Vec3& v);
    void WriteQuat(const Quat& q);

    // A tagged value: [tag u8][payload]; arrays and tables recurse.
    void WriteValue(const Value& v);
    void WriteArray(const Array& a);  // varint count + tagged values (no tag of its own)
    void WriteTable(const Table& t);  // varint count + (string key, tagged value) pairs

    std::vector<uint8_t>& buffer() { return *out_; }
    const std::vector<uint8_t>& buffer() const { return *out_; }
    size_t size() const { return out_->size(); }

private:
    std::vector<uint8_t> own_;
    std::vector<uint8_t>* out_ = &own_;
};

}  // namespace net
