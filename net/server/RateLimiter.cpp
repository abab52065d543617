#include "net/server/RateLimiter.h"

#include <algorithm>

namespace net {

TokenBucket::TokenBucket(double ratePerSecond, double capacity, double now)
    : rate_(ratePerSecond), capacity_(capacity), tokens_(capacity), last_(now) {}

bool TokenBucket::Take(double amount, double now) {
    if (now > last_) {
        tokens_ = std::min(capacity_, tokens_ + (now - last_) * rate_);
        last_ = now;
    }
    if (tokens_ < amount) return false;
    tokens_ -= amount;
    return true;
}

RateLimiter::RateLimiter(const ClientLimits& limits, double now)
    : messages_(limits.messagesPerSecond, limits.messagesPerSecond * limits.burstSeconds, now),
      bytes_(limits.bytesPerSecond, limits.bytesPerSecond * limits.burstSeconds, now),
      maxStrikes_(limits.maxStrikes),
      strikeDecay_(limits.strikeDecayPerSecond),
      lastStrike_(now) {}

RateLimiter::Verdict RateLimiter::Admit(size_t bytes, double now) {
    // Both buckets must have room; check the byte bucket only after the message one so a
    // dropped message does not also spend bytes.
    if (messages_.Take(1, now) && bytes_.Take(static_cast<double>(bytes), now)) {
        return Verdict::Accept;
    }
    strikes_ = std::max(0.0, strikes_ - (now - lastStrike_) * strikeDecay_) + 1;
    lastStrike_ = now;
    return strikes_ > maxStrikes_ ? Verdict::Disconnect : Verdict::Drop;
}

}  // namespace net
