/*
 * Appends encoded fields to the buffer behind out_, which is the writer's own or the caller's.
 * Fields carry no names, so their order and widths must stay in step with ByteReader. WriteValue
 * puts a type tag before the payload, and arrays and tables call back into it for their items,
 * which is how nesting is written.
 */
#include "net/protocol/ByteWriter.h"

#include <bit>
#include <cstring>

namespace net {

namespace {

template <class T>
void PutLittleEndian(std::vector<uint8_t>& out, T v) {
    // No byte swapping is done, so a big-endian build stops here instead of writing reversed
    // numbers.
    static_assert(std::endian::native == std::endian::little, "wire is little-endian");
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace

void ByteWriter::WriteU8(uint8_t v) { out_->push_back(v); }
void ByteWriter::WriteU16(uint16_t v) { PutLittleEndian(*out_, v); }
void ByteWriter::WriteU32(uint32_t v) { PutLittleEndian(*out_, v); }
void ByteWriter::WriteI16(int16_t v) { PutLittleEndian(*out_, v); }
void ByteWriter::WriteI32(int32_t v) { PutLittleEndian(*out_, v); }
void ByteWriter::WriteF32(float v) { PutLittleEndian(*out_, v); }
void ByteWriter::WriteF64(double v) { PutLittleEndian(*out_, v); }
// Exactly 0 or 1, because ReadBool refuses any other byte.
void ByteWriter::WriteBool(bool v) { out_->push_back(v ? 1 : 0); }

// Writes seven bits at a time, lowest first, with the top bit set on all but the last byte. 300
// becomes AC 02, and 0 is still one byte. The result is the shortest form, the only one ReadVarU64
// accepts.
void ByteWriter::WriteVarU64(uint64_t v) {
    while (v >= 0x80) {
        out_->push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out_->push_back(static_cast<uint8_t>(v));
}

void ByteWriter::WriteVarU32(uint32_t v) { WriteVarU64(v); }

void ByteWriter::WriteVarI32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    // The signed shift yields 0 or all ones, which flips the doubled bits of a negative number: -2
    // gives 0xFFFFFFFC ^ 0xFFFFFFFF = 3, and 2 gives 4.
    WriteVarU32((u << 1) ^ static_cast<uint32_t>(v >> 31));
}

void ByteWriter::WriteString(std::string_view s) {
    // The length counts bytes, not characters, and no terminator follows.
    WriteVarU32(static_cast<uint32_t>(s.size()));
    out_->insert(out_->end(), s.begin(), s.end());
}

void ByteWriter::WriteBytes(std::span<const uint8_t> b) {
    WriteVarU32(static_cast<uint32_t>(b.size()));
    WriteRaw(b);
}

void ByteWriter::WriteRaw(std::span<const uint8_t> b) { out_->insert(out_->end(), b.begin(), b.end()); }

void ByteWriter::WriteVec3(const Vec3& v) {
    WriteF32(v.x);
    WriteF32(v.y);
    WriteF32(v.z);
}

// ReadQuat takes the four floats back in this same order, w last.
void ByteWriter::WriteQuat(const Quat& q) {
    WriteF32(q.x);
    WriteF32(q.y);
    WriteF32(q.z);
    WriteF32(q.w);
}

void ByteWriter::WriteValue(const Value& v) {
    // The tag must come first, since the reader picks the payload's decoder by it.
    WriteU8(static_cast<uint8_t>(v.type()));
    std::visit(
        [this](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // Null has no payload; its tag is the whole encoding.
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, uint8_t>) {
                WriteU8(x);
            } else if constexpr (std::is_same_v<T, int16_t>) {
                WriteI16(x);
            } else if constexpr (std::is_same_v<T, int32_t>) {
                WriteI32(x);
            } else if constexpr (std::is_same_v<T, float>) {
                WriteF32(x);
            } else if constexpr (std::is_same_v<T, double>) {
                WriteF64(x);
            } else if constexpr (std::is_same_v<T, bool>) {
                WriteBool(x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                WriteString(x);
            } else if constexpr (std::is_same_v<T, Vec3>) {
                WriteVec3(x);
            } else if constexpr (std::is_same_v<T, Quat>) {
                WriteQuat(x);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                WriteBytes(x);
            } else if constexpr (std::is_same_v<T, Array>) {
                WriteArray(x);
            } else if constexpr (std::is_same_v<T, Table>) {
                WriteTable(x);
            }
        },
        v.storage());
}

// Each item has its own tag, so one array can mix types. A single uint8_t 7 is written as count
// 01, the U8 tag, then 07; an empty array is just 00.
void ByteWriter::WriteArray(const Array& a) {
    WriteVarU32(static_cast<uint32_t>(a.size()));
    for (const Value& item : a) WriteValue(item);
}

void ByteWriter::WriteTable(const Table& t) {
    WriteVarU32(static_cast<uint32_t>(t.size()));
    for (const auto& [key, item] : t) {
        // Keys are always strings and go without a tag; only the item after them has one.
        WriteString(key);
        WriteValue(item);
    }
}

}  // namespace net
