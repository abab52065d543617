#pragma once
#include <cstddef>
#include <deque>

namespace net {

// The server's clock as seen from here, estimated from ping round trips: the server read its
// clock somewhere inside the round trip, so its answer plus half the trip is the best guess.
// The recent sample with the shortest trip wins, since queueing only ever adds delay.
class ServerClock {
public:
    void Reset();
    // The welcome carries the server's time without a round trip: a rough first guess.
    void OnWelcome(double serverSeconds, double localSeconds);
    void OnPong(double sentLocalSeconds, double serverSeconds, double localSeconds);

    double ServerTime(double localSeconds) const { return localSeconds + offsetSeconds_; }
    double roundTripSeconds() const { return roundTripSeconds_; }
    bool synced() const { return !recent_.empty(); }  // at least one pong came back

private:
    struct Sample {
        double roundTripSeconds;
        double offsetSeconds;
    };
    static constexpr size_t kKeptSamples = 8;
    std::deque<Sample> recent_;
    double offsetSeconds_ = 0;
    double roundTripSeconds_ = 0;
};

}  // namespace net
