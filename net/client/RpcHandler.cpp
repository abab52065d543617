/*
 * Builds the refusal texts for a remote call whose arguments do not fit its handler, by count or
 * by type.
 */
#include "net/client/RpcHandler.h"

#include <fmt/format.h>

namespace net {

std::string DescribeArgCountMismatch(size_t expected, size_t got) {
    return fmt::format("expected {} argument{}, got {}", expected, expected == 1 ? "" : "s", got);
}

// Positions count from 0 in code but from 1 in the text.
std::string DescribeArgTypeMismatch(size_t index, const Value& got, const std::string& expected) {
    return fmt::format("argument {} is {}, expected {}", index + 1, ToDebugString(got), expected);
}

}  // namespace net
