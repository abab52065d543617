#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

enum class DecodeError : uint8_t {
    None = 0,
    Truncated,      // a field runs past the end of the input
    BadVarint,      // a varint longer than its type allows
    BadType,        // unknown value tag, or a value of the wrong type for the field
    TooLong,        // a length or count above its limit or above what is left of the input
    TooDeep,        // arrays/tables nested deeper than the limit
    BadUtf8,        // a string that is not valid UTF-8
    BadValue,       // a field out of its range (unknown enum value, bad flag bits, ...)
    UnknownKind,    // a message kind this side does not know
    TrailingBytes,  // a message body longer than its fields
};

// Result of a decode: the first failure, where it happened and why. A decoder stops at the
// first failure and never reads past the end of its input.
struct DecodeStatus {
    DecodeError error = DecodeError::None;
    size_t offset = 0;         // byte offset into the input being decoded
    const char* what = "";     // static text naming the field, e.g. "room name"

    bool ok() const { return error == DecodeError::None; }
    explicit operator bool() const { return ok(); }
    std::string Describe() const;  // "bad UTF-8 in room name at byte 12"
};

const char* DecodeErrorName(DecodeError error);

// Bounds every decoder obeys. A length is also always checked against the bytes left.
struct CodecLimits {
    uint32_t maxDepth = 8;              // nesting of arrays/tables inside a value
    uint32_t maxStringBytes = 4096;
    uint32_t maxBytesLength = 16384;    // byte arrays (stream samples, raw payloads)
    uint32_t maxContainerItems = 1024;  // entries of one array or table
};

}  // namespace net
