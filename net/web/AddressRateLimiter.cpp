/*
 * Admit finds or creates the address's bucket under one mutex and takes a token from it, calling
 * Prune first when a new address meets a full table.
 */
#include "net/web/AddressRateLimiter.h"

#include <algorithm>
#include <vector>

namespace net::web {

// At least 2 keeps Prune from taking the median of an empty table.
AddressRateLimiter::AddressRateLimiter(double ratePerSecond, double burst, size_t maxAddresses)
    : rate_(ratePerSecond), burst_(burst), maxAddresses_(std::max<size_t>(maxAddresses, 2)) {}

bool AddressRateLimiter::Admit(const std::string& address, double nowSeconds) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    if (it == entries_.end()) {
        if (entries_.size() >= maxAddresses_) Prune(nowSeconds);
        it = entries_.emplace(address, Entry{TokenBucket(rate_, burst_, nowSeconds), nowSeconds}).first;
    }
    // Refreshed for refused calls too, so a busy address does not become idle.
    it->second.lastSeen = nowSeconds;
    return it->second.bucket.Take(1, nowSeconds);
}

void AddressRateLimiter::Prune(double nowSeconds) {
    std::erase_if(entries_, [&](const auto& e) { return nowSeconds - e.second.lastSeen > 60; });
    if (entries_.size() < maxAddresses_) return;
    std::vector<double> seen;
    seen.reserve(entries_.size());
    for (const auto& [address, entry] : entries_) seen.push_back(entry.lastSeen);
    auto middle = seen.begin() + static_cast<std::ptrdiff_t>(seen.size() / 2);
    std::nth_element(seen.begin(), middle, seen.end());
    // With times 1, 2, 3 and 4 the cut is 3, so only 4 stays; entries equal to the cut go too.
    const double cut = *middle;
    std::erase_if(entries_, [&](const auto& e) { return e.second.lastSeen <= cut; });
}

}  // namespace net::web
