#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "net/protocol/DecodeStatus.h"

namespace net {

// Per-client input limits. Message and byte rates are token buckets (rate per second, up to
// `burst` seconds' worth saved up). A message over a bucket is dropped and counts a strike;
// strikes drain at strikeDecayPerSecond, and above maxStrikes the peer is disconnected.
struct ClientLimits {
    uint32_t maxMessageBytes = 16384;     // one datagram from a client; above: disconnect
    double messagesPerSecond = 400;
    double bytesPerSecond = 128 * 1024;
    double burstSeconds = 1.0;
    double maxStrikes = 200;
    double strikeDecayPerSecond = 20;
};

// Per-room bounds, so a single client cannot grow the server's memory without end.
struct RoomLimits {
    uint32_t maxCachedItems = 4096;   // buffered calls + cached spawns of one room
    uint32_t maxProperties = 256;     // keys in the room's properties
    uint32_t maxViewsPerSpawn = 16;
};

struct RoomServerConfig {
    std::string gameVersion = "1";   // a client with another version text is refused
    uint32_t maxClients = 4096;
    uint32_t maxRooms = 10000;
    ClientLimits clientLimits;
    RoomLimits roomLimits;
    CodecLimits codecLimits;
    double streamFlushSeconds = 0.005;  // batches stream samples per peer over this long
    double helloTimeoutSeconds = 10;    // a connection must say hello within this
    std::function<double()> clock;      // seconds; empty: a monotonic wall clock
};

}  // namespace net
