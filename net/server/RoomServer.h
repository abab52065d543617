#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "net/server/RoomServerConfig.h"
#include "net/server/RoomServerStats.h"
#include "net/transport/Transport.h"

namespace spdlog {
class logger;
}

namespace net {

class RoomServerImpl;

// The room service: handshake, server time, lobby, rooms, properties, relayed calls, events,
// networked objects, ownership and state streams (net/PROTOCOL.md). Single-threaded and
// transport-agnostic: the owner calls Tick() regularly (on a real network when data came, and
// at the latest when SecondsToNextFlush() says, see apps/roomserver; after each clock step in
// a test). Bad input from a client ends at that client.
class RoomServer {
public:
    // `transport` must outlive the server. `logger` null: spdlog's default logger.
    RoomServer(ServerTransport& transport, RoomServerConfig config,
               std::shared_ptr<spdlog::logger> logger = nullptr);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Takes every pending transport event, handles it, then sends what is due: reliable
    // replies at once, stream batches every streamFlushSeconds.
    void Tick();                    // at config.clock()
    void Tick(double nowSeconds);   // at a given time (tests; must not go backwards)
    // Until the next stream flush is due; a server loop may sleep this long when nothing
    // arrives.
    double SecondsToNextFlush() const;

    // Says goodbye to every client (ServerShutdown) and disconnects them.
    void Shutdown();

    double Now() const;  // server time in seconds, as sent to clients
    RoomServerStats stats() const;
    // Rates over the time since the previous call (the first call: since start).
    RoomServerRates SampleRates();

private:
    std::unique_ptr<RoomServerImpl> impl_;
};

}  // namespace net
