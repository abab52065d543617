#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "net/protocol/DecodeStatus.h"
#include "net/transport/Transport.h"

namespace net {

struct ClientSessionConfig {
    std::string gameVersion = "1";  // must equal the server's text, or the hello is refused
    std::string nickName = "Player";
    // Makes the transport of each new connection (ENet to an address, or a loopback endpoint).
    std::function<std::unique_ptr<ClientTransport>()> transportFactory;
    std::function<double()> clock;  // local seconds; empty: a monotonic wall clock
    // A quick burst of pings right after the welcome settles server time at once; later ones
    // follow clock drift and route changes.
    int firstPings = 5;
    double firstPingIntervalSeconds = 0.1;
    double pingIntervalSeconds = 2;
    // Reliable datagrams stay well under the server's per-datagram limit; unreliable ones
    // under a typical path MTU, since one lost fragment loses the whole datagram.
    size_t maxReliableDatagramBytes = 8000;
    size_t maxUnreliableDatagramBytes = 1200;
    CodecLimits codecLimits;
    // Where the session reports what it dropped; empty: the process log.
    std::function<void(const std::string&)> log;
};

}  // namespace net
