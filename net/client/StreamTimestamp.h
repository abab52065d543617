#pragma once
#include <cstddef>
#include <cstdint>

namespace net {

// The server time at which a stream sample was written, carried in its first four bytes as
// wrapping milliseconds: full seconds would cost eight bytes on every sample, and a sample
// is never older than the 24 days a signed difference of two of these can tell apart.
uint32_t EncodeStreamTimestamp(double serverSeconds);
// The full time back, taken as the one nearest to `nowServerSeconds`.
double DecodeStreamTimestamp(uint32_t stamp, double nowServerSeconds);
// True when `a` was written after `b` (wrap-aware).
bool StreamTimestampNewer(uint32_t a, uint32_t b);

inline constexpr size_t kStreamTimestampBytes = 4;

}  // namespace net
