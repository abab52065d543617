#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/transport/Transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace net {

struct EnetServerConfig {
    std::string bindHost = "127.0.0.1";  // IPv4 address or host name; "0.0.0.0" for all
    uint16_t port = 0;                   // 0 picks a free port (see port())
    uint32_t maxClients = 4096;          // ENet allows at most 4095; larger is clamped
    uint32_t peerTimeoutMs = 10000;      // silence before a peer is dropped (Timeout)
};

// ENet over UDP. Channel 0 reliable ordered, channel 1 unreliable sequenced. The host must
// be used from one thread only.
class EnetServerTransport final : public ServerTransport {
public:
    // Null with `error` filled when the address cannot be bound.
    static std::unique_ptr<EnetServerTransport> Create(const EnetServerConfig& config,
                                                       std::string* error);
    ~EnetServerTransport() override;

    bool Poll(TransportEvent& out) override;
    bool Send(PeerId peer, Channel channel, std::span<const uint8_t> data) override;
    void Flush() override;
    void Disconnect(PeerId peer, DisconnectReason reason) override;

    uint16_t port() const { return port_; }  // the port actually bound
    const std::string& host() const { return bindHost_; }
    // UDP payload bytes ENet put on and took off the wire, its own headers included.
    uint64_t totalSentBytes() const;
    uint64_t totalReceivedBytes() const;

private:
    EnetServerTransport() = default;
    bool TakeEvent(ENetEvent& ev, TransportEvent& out);

    ENetHost* enetHost_ = nullptr;
    std::string bindHost_;
    uint16_t port_ = 0;
    uint32_t peerTimeoutMs_ = 10000;
    PeerId nextPeer_ = 1;
    std::unordered_map<PeerId, ENetPeer*> peers_;
    std::vector<TransportEvent> pending_;  // Disconnected events raised by Disconnect()
};

}  // namespace net
