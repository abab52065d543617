/*
 * Cuts server time down to 32 bits of milliseconds and widens or compares such stamps by signed
 * difference, which holds across the wrap.
 */
#include "net/client/StreamTimestamp.h"

#include <cmath>

namespace net {

uint32_t EncodeStreamTimestamp(double serverSeconds) {
    return static_cast<uint32_t>(static_cast<uint64_t>(std::llround(serverSeconds * 1000.0)));
}

double DecodeStreamTimestamp(uint32_t stamp, double nowServerSeconds) {
    const long long nowMs = std::llround(nowServerSeconds * 1000.0);
    // At 4294968.000 s the low 32 bits are 704, so stamp 4294967000 has age 1000 ms and decodes to
    // 4294967.000 s.
    const auto ageMs = static_cast<int32_t>(static_cast<uint32_t>(nowMs) - stamp);
    return static_cast<double>(nowMs - ageMs) / 1000.0;
}

bool StreamTimestampNewer(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

}  // namespace net
