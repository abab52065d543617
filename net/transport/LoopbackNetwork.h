#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "net/transport/Transport.h"

namespace net {

struct LoopbackOptions {
    double delaySeconds = 0;   // one way
    double jitterSeconds = 0;  // extra delay drawn from [0, jitter); reliable order is kept
    double lossRate = 0;       // share of unreliable datagrams lost (reliable ones never are)
    uint64_t seed = 1;         // same seed, same losses and jitter
};

// An in-process network for tests: one server endpoint and any number of client endpoints,
// on a virtual clock the test moves. A datagram is delivered by the receiver's Poll once the
// clock reaches its delivery time, so nothing happens between two Polls on its own.
// Endpoints share the hub's state, so they may outlive the LoopbackNetwork object.
// Destroying an endpoint without Disconnect looks like a Timeout to the other side.
class LoopbackNetwork {
public:
    explicit LoopbackNetwork(LoopbackOptions options = {});
    ~LoopbackNetwork();
    LoopbackNetwork(const LoopbackNetwork&) = delete;
    LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

    double Now() const;
    void SetTime(double seconds);  // never backwards
    void Advance(double seconds);
    // A clock reading this network's time (for RoomServerConfig::clock and client sessions).
    std::function<double()> Clock() const;

    void SetOptions(const LoopbackOptions& options);  // applies to datagrams sent from now on

    // The server endpoint; null if one was already made and is still alive.
    std::unique_ptr<ServerTransport> CreateServer();
    // A client endpoint; Connect() reaches the server endpoint (ConnectFailed if none).
    std::unique_ptr<ClientTransport> CreateClient();

    struct Counters {
        uint64_t datagramsSent = 0;
        uint64_t datagramsLost = 0;     // dropped by lossRate
        uint64_t datagramsStale = 0;    // unreliable, older than one already delivered
        uint64_t bytesSent = 0;
    };
    Counters counters() const;
    // Data bytes sent to clients that they have not taken yet (what a server's send queues
    // would hold on a real network).
    size_t BytesWaitingForClients() const;

    struct Hub;  // shared state, defined in the .cpp

private:
    std::shared_ptr<Hub> hub_;
};

}  // namespace net
