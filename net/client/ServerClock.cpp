/*
 * Keeps a sliding window of ping samples and takes the clock offset from the one with the shortest
 * trip; the welcome's guess counts only until the first pong.
 */
#include "net/client/ServerClock.h"

#include <algorithm>

namespace net {

void ServerClock::Reset() {
    recent_.clear();
    offsetSeconds_ = 0;
    roundTripSeconds_ = 0;
}

void ServerClock::OnWelcome(double serverSeconds, double localSeconds) {
    if (recent_.empty()) offsetSeconds_ = serverSeconds - localSeconds;
}

void ServerClock::OnPong(double sentLocalSeconds, double serverSeconds, double localSeconds) {
    const double roundTrip = localSeconds - sentLocalSeconds;
    if (roundTrip < 0) return;  // not one of ours, or a clock that went back
    // Sent at 10.0, server read 50.0, received at 10.2: the trip is 0.2 and the offset 50.0 + 0.1
    // - 10.2 = 39.9.
    recent_.push_back({roundTrip, serverSeconds + roundTrip / 2 - localSeconds});
    if (recent_.size() > kKeptSamples) recent_.pop_front();
    auto best = std::min_element(recent_.begin(), recent_.end(), [](const Sample& a, const Sample& b) {
        return a.roundTripSeconds < b.roundTripSeconds;
    });
    offsetSeconds_ = best->offsetSeconds;
    // The newest trip is reported, even when the offset comes from an older, shorter one.
    roundTripSeconds_ = roundTrip;
}

}  // namespace net
