#pragma once
#include <cstdint>

namespace net {

// Totals since the server started. Messages are framed messages (a stream sample counts as
// one); bytes are datagram bytes handed to or taken from the transport.
struct RoomServerStats {
    uint32_t clients = 0;  // connections, handshaken or not
    uint32_t rooms = 0;
    uint64_t messagesIn = 0;
    uint64_t messagesOut = 0;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;
    uint64_t droppedMessages = 0;     // over a rate limit, or refused stream samples
    uint64_t peersDisconnected = 0;   // by the server, for a fault of the client
    uint64_t samplesDroppedBacklog = 0;  // not sent to a client over its queue budget
    uint64_t cacheBytes = 0;          // every room's cache, now
    uint64_t queuedBytes = 0;         // held for clients and not yet acknowledged, now
};

struct RoomServerRates {
    double intervalSeconds = 0;
    uint32_t clients = 0;
    uint32_t rooms = 0;
    double messagesInPerSecond = 0;
    double messagesOutPerSecond = 0;
    double bytesInPerSecond = 0;
    double bytesOutPerSecond = 0;
};

}  // namespace net
