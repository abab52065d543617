#pragma once
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include "net/server/RateLimiter.h"

namespace net::web {

// One token bucket per remote address. The table is bounded: when it is full, addresses
// idle for a minute go first, then the oldest half. Thread-safe.
class AddressRateLimiter {
public:
    AddressRateLimiter(double ratePerSecond, double burst, size_t maxAddresses = 10000);
    bool Admit(const std::string& address, double nowSeconds);

private:
    struct Entry {
        TokenBucket bucket;
        double lastSeen;
    };
    void Prune(double nowSeconds);

    std::mutex mutex_;
    double rate_;
    double burst_;
    size_t maxAddresses_;
    std::map<std::string, Entry> entries_;
};

}  // namespace net::web
