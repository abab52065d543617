#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "net/server/Outbox.h"
#include "net/server/RateLimiter.h"
#include "net/transport/Transport.h"

namespace net {

class Room;

// One connection as the server sees it.
struct Peer {
    Peer(PeerId peerId, const ClientLimits& limits, double now)
        : id(peerId),
          connectedAt(now),
          limiter(limits, now),
          joins(limits.joinsPerSecond, limits.joinBurst, now) {}

    PeerId id;
    double connectedAt;
    bool welcomed = false;  // said hello with the right version
    bool closing = false;   // disconnected by the server; its input is ignored
    std::string nickName;
    Room* room = nullptr;
    int32_t actor = 0;      // in `room`
    RateLimiter limiter;
    Outbox outbox;
    double nextDropLogAt = 0;  // throttles the log line for refused stream samples
    uint64_t droppedSinceLog = 0;

    TokenBucket joins;              // room joins and creations
    uint32_t passwordStrikes = 0;   // wrong room passwords so far
    double passwordWaitUntil = 0;   // no password is checked before this
    double backlogSince = -1;       // over its queue budget since; -1: it is not
    bool toFlush = false;           // listed for the next flush (something queued, or over budget)
    // The room list being sent in chunks: the name the next chunk starts at.
    std::optional<std::string> lobbyCursor;
    bool lobbyFirstChunk = true;
};

}  // namespace net
