/*
 * Decodes wire bytes front to back with one cursor and one sticky status. Fixed-width and raw
 * reads pass through Need, length-prefixed ones through ReadCount, and both compare against the
 * bytes left before any memory is touched. Values, arrays and tables decode by mutual recursion,
 * with a depth that grows by one per container and stops at the limit. A failed read can leave its
 * output partly filled, so results count only after a true return or a final ok().
 */
#include "net/protocol/ByteReader.h"

#include <bit>
#include <cstring>

namespace net {

namespace {

// The cursor can stand at any offset, so the bytes are copied out with memcpy; a cast pointer
// could be misaligned for T.
template <class T>
T GetLittleEndian(const uint8_t* p) {
    static_assert(std::endian::native == std::endian::little, "wire is little-endian");
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

}  // namespace

bool ByteReader::Fail(DecodeError error, const char* what) {
    // Later failures still return false but leave the first error, offset and field name in place.
    if (status_.ok()) {
        status_.error = error;
        status_.offset = pos_;
        status_.what = what;
    }
    return false;
}

bool ByteReader::Need(size_t count, const char* what) {
    if (!status_.ok()) return false;
    // Comparing with the bytes left, rather than adding count to the cursor, cannot overflow
    // however large count is.
    if (count > remaining()) return Fail(DecodeError::Truncated, what);
    return true;
}

bool ByteReader::ExpectEnd(const char* what) {
    if (!status_.ok()) return false;
    if (!AtEnd()) return Fail(DecodeError::TrailingBytes, what);
    return true;
}

// One body serves each fixed width. The cursor moves only once the whole value is known to be
// there, so a truncated read reports the offset where the field starts.
#define NET_READ_FIXED(Name, T)                         \
    bool ByteReader::Name(T& out, const char* what) {   \
        if (!Need(sizeof(T), what)) return false;       \
        out = GetLittleEndian<T>(data_.data() + pos_);  \
        pos_ += sizeof(T);                              \
        return true;                                    \
    }

NET_READ_FIXED(ReadU16, uint16_t)
NET_READ_FIXED(ReadU32, uint32_t)
NET_READ_FIXED(ReadI16, int16_t)
NET_READ_FIXED(ReadI32, int32_t)
NET_READ_FIXED(ReadF32, float)
NET_READ_FIXED(ReadF64, double)
#undef NET_READ_FIXED

bool ByteReader::ReadU8(uint8_t& out, const char* what) {
    if (!Need(1, what)) return false;
    out = data_[pos_++];
    return true;
}

bool ByteReader::ReadBool(bool& out, const char* what) {
    uint8_t b = 0;
    if (!ReadU8(b, what)) return false;
    if (b > 1) {
        // Step back so that the recorded offset is that of the bad byte, not the one after it.
        --pos_;
        return Fail(DecodeError::BadValue, what);
    }
    out = b == 1;
    return true;
}

bool ByteReader::ReadVarU64(uint64_t& out, const char* what) {
    // A varint's length is not known up front, so the loop checks for the end at each byte instead
    // of calling Need, and the sticky status must be tested here.
    if (!status_.ok()) return false;
    uint64_t value = 0;
    for (int i = 0; i < 10; ++i) {
        if (pos_ >= data_.size()) return Fail(DecodeError::Truncated, what);
        const uint8_t b = data_[pos_++];
        // The tenth byte may only carry the top bit; a zero after the first byte is a
        // longer form than needed, which the writer never makes.
        if ((i == 9 && b > 1) || (i > 0 && b == 0)) return Fail(DecodeError::BadVarint, what);
        // Low groups come first: bytes AC 02 give 0x2C, then 2 << 7 = 256, together 300.
        value |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            out = value;
            return true;
        }
    }
    return Fail(DecodeError::BadVarint, what);
}

bool ByteReader::ReadVarU32(uint32_t& out, const char* what) {
    const size_t start = pos_;
    uint64_t v = 0;
    if (!ReadVarU64(v, what)) return false;
    // The 64-bit read accepts more than fits here: 80 80 80 80 10 decodes to 2^32 and is refused,
    // with the cursor back at the varint's first byte.
    if (v > UINT32_MAX) {
        pos_ = start;
        return Fail(DecodeError::BadVarint, what);
    }
    out = static_cast<uint32_t>(v);
    return true;
}

bool ByteReader::ReadVarI32(int32_t& out, const char* what) {
    uint32_t u = 0;
    if (!ReadVarU32(u, what)) return false;
    // Undoes zigzag: the low bit is the sign and becomes a mask of all zeros or all ones. 3 gives
    // 1 ^ 0xFFFFFFFF = -2, and 4 gives 2.
    out = static_cast<int32_t>((u >> 1) ^ (~(u & 1) + 1));
    return true;
}

bool ByteReader::ReadRaw(size_t count, std::span<const uint8_t>& out, const char* what) {
    if (!Need(count, what)) return false;
    // The view points into the input buffer and must not outlive it.
    out = data_.subspan(pos_, count);
    pos_ += count;
    return true;
}

// Reads a length or item count and vets it before anyone allocates by it. The limit is tested
// first, so a count that is both over the limit and past the end reports TooLong.
bool ByteReader::ReadCount(uint32_t& out, uint32_t limit, const char* what) {
    const size_t start = pos_;
    if (!ReadVarU32(out, what)) return false;
    if (out > limit) {
        pos_ = start;
        return Fail(DecodeError::TooLong, what);
    }
    // Each item takes at least one byte, so a count above the bytes left can never be met. A count
    // of 1000 with 12 bytes left fails here, before ReadArrayAt reserves room.
    if (out > remaining()) {
        pos_ = start;
        return Fail(DecodeError::Truncated, what);
    }
    return true;
}

bool ByteReader::ReadString(std::string& out, const char* what) {
    uint32_t length = 0;
    if (!ReadCount(length, limits_.maxStringBytes, what)) return false;
    const char* p = reinterpret_cast<const char*>(data_.data() + pos_);
    // ReadCount has already proved that length bytes are there. The check runs before the copy, so
    // a badly encoded string leaves out unchanged.
    if (!IsValidUtf8(std::string_view(p, length))) return Fail(DecodeError::BadUtf8, what);
    out.assign(p, length);
    pos_ += length;
    return true;
}

bool ByteReader::ReadBytesView(std::span<const uint8_t>& out, const char* what) {
    uint32_t length = 0;
    if (!ReadCount(length, limits_.maxBytesLength, what)) return false;
    return ReadRaw(length, out, what);
}

bool ByteReader::ReadBytes(Bytes& out, const char* what) {
    std::span<const uint8_t> view;
    if (!ReadBytesView(view, what)) return false;
    out.assign(view.begin(), view.end());
    return true;
}

bool ByteReader::ReadVec3(Vec3& out, const char* what) {
    return ReadF32(out.x, what) && ReadF32(out.y, what) && ReadF32(out.z, what);
}

bool ByteReader::ReadQuat(Quat& out, const char* what) {
    return ReadF32(out.x, what) && ReadF32(out.y, what) && ReadF32(out.z, what) &&
           ReadF32(out.w, what);
}

// A bare value starts at depth 0 and gains a level on entering a container; an array or table read
// directly is already level 1. Both entries therefore meet the depth limit at the same nesting.
bool ByteReader::ReadValue(Value& out, const char* what) { return ReadValueAt(out, 0, what); }
bool ByteReader::ReadArray(Array& out, const char* what) { return ReadArrayAt(out, 1, what); }
bool ByteReader::ReadTable(Table& out, const char* what) { return ReadTableAt(out, 1, what); }

bool ByteReader::ReadValueAt(Value& out, uint32_t depth, const char* what) {
    uint8_t tag = 0;
    if (!ReadU8(tag, what)) return false;
    switch (static_cast<ValueType>(tag)) {
        case ValueType::Null: out = Value(); return true;
#define NET_READ_AS(Type, T, Fn)     \
    case ValueType::Type: {          \
        T v{};                       \
        if (!Fn(v, what)) return false; \
        out = Value(std::move(v));   \
        return true;                 \
    }
        NET_READ_AS(U8, uint8_t, ReadU8)
        NET_READ_AS(I16, int16_t, ReadI16)
        NET_READ_AS(I32, int32_t, ReadI32)
        NET_READ_AS(F32, float, ReadF32)
        NET_READ_AS(F64, double, ReadF64)
        NET_READ_AS(Bool, bool, ReadBool)
        NET_READ_AS(String, std::string, ReadString)
        NET_READ_AS(Vec3, Vec3, ReadVec3)
        NET_READ_AS(Quat, Quat, ReadQuat)
        NET_READ_AS(Bytes, Bytes, ReadBytes)
#undef NET_READ_AS
        case ValueType::Array: {
            Array a;
            if (!ReadArrayAt(a, depth + 1, what)) return false;
            out = Value(std::move(a));
            return true;
        }
        case ValueType::Table: {
            Table t;
            if (!ReadTableAt(t, depth + 1, what)) return false;
            out = Value(std::move(t));
            return true;
        }
    }
    // Only a tag that matches no case gets here; the step back makes the offset name the tag byte.
    --pos_;
    return Fail(DecodeError::BadType, what);
}

bool ByteReader::ReadArrayAt(Array& out, uint32_t depth, const char* what) {
    // With a limit of 1, a flat array passes and an array inside it, at depth 2, fails. This
    // bounds the recursion, and so the stack, whatever the input nests.
    if (depth > limits_.maxDepth) return Fail(DecodeError::TooDeep, what);
    uint32_t count = 0;
    if (!ReadCount(count, limits_.maxContainerItems, what)) return false;
    out.clear();
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Elements are decoded in place at this array's own depth; ReadValueAt adds the level if
        // the element is itself a container.
        if (!ReadValueAt(out.emplace_back(), depth, what)) return false;
    }
    return true;
}

bool ByteReader::ReadTableAt(Table& out, uint32_t depth, const char* what) {
    if (depth > limits_.maxDepth) return Fail(DecodeError::TooDeep, what);
    uint32_t count = 0;
    if (!ReadCount(count, limits_.maxContainerItems, what)) return false;
    out.clear();
    for (uint32_t i = 0; i < count; ++i) {
        std::string key;
        if (!ReadString(key, what)) return false;
        Value v;
        if (!ReadValueAt(v, depth, what)) return false;
        // One key twice would make the meaning depend on which copy wins.
        if (!out.emplace(std::move(key), std::move(v)).second) {
            return Fail(DecodeError::BadValue, what);
        }
    }
    return true;
}

// Decodes each sequence to its code point and checks the result, since the byte pattern alone does
// not rule out overlong forms or surrogates. Empty text is valid.
bool IsValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        uint32_t min = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte (80 to BF) or a lead byte from F8 up.
            return false;
        }
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // min is the smallest code point that needs this length: C0 80 decodes to 0, below 0x80,
        // and is refused as overlong.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace net
