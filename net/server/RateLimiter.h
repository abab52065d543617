#pragma once
#include <cstddef>

#include "net/server/RoomServerConfig.h"

namespace net {

// Refills at `ratePerSecond` up to `capacity`; Take fails without taking when short.
class TokenBucket {
public:
    TokenBucket(double ratePerSecond, double capacity, double now);
    bool Take(double amount, double now);

private:
    double rate_;
    double capacity_;
    double tokens_;
    double last_;
};

// One client's message and byte budgets, plus the strikes that turn steady excess into a
// disconnect: short bursts above the rate cost some dropped messages, a flood costs the link.
class RateLimiter {
public:
    enum class Verdict { Accept, Drop, Disconnect };

    RateLimiter(const ClientLimits& limits, double now);
    Verdict Admit(size_t bytes, double now);

private:
    TokenBucket messages_;
    TokenBucket bytes_;
    double maxStrikes_;
    double strikeDecay_;
    double strikes_ = 0;
    double lastStrike_;
};

}  // namespace net
