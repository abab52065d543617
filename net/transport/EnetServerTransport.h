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
    // ENet would otherwise reassemble packets of up to 32 MB before the server could look
    // at them: a packet above this is thrown away while it arrives (the server's datagram
    // limit), and a peer may hold at most maxWaitingBytes in half-assembled or untaken data.
    uint32_t maxPacketBytes = 16384;
    uint32_t maxWaitingBytes = 256 * 1024;
    // A connection storm or a burst of samples must not overflow the socket between ticks.
    uint32_t receiveBufferBytes = 8 * 1024 * 1024;
    uint32_t sendBufferBytes = 4 * 1024 * 1024;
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
    void DisconnectNow(PeerId peer, DisconnectReason reason) override;
    size_t QueuedBytes(PeerId peer) const override;
    void Wait(double seconds) override;

    uint16_t port() const { return port_; }  // the port actually bound
    const std::string& host() const { return bindHost_; }
    // UDP payload bytes ENet put on and took off the wire, its own headers included.
    uint64_t totalSentBytes() const;
    uint64_t totalReceivedBytes() const;
    // Peer slots ENet walks on every send: grown with the connections, never past maxClients.
    size_t activePeerSlots() const;

private:
    EnetServerTransport() = default;
    bool TakeEvent(ENetEvent& ev, TransportEvent& out);
    void GrowPeerSlots();
    bool SocketReadable() const;
    struct Backlog;
    void Forget(PeerId peer);

    ENetHost* enetHost_ = nullptr;
    size_t allocatedPeers_ = 0;
    bool serviced_ = false;  // one enet_host_service per round of Polls
    int extraRounds_ = 0;
    // The last service may have left datagrams in the socket: it took its most (256), or
    // stopped early at a connection event. Otherwise the socket is known empty.
    bool mayHaveMore_ = false;
    uint64_t sentBytes_ = 0;     // ENet's own counters are 32-bit: folded in here
    uint64_t receivedBytes_ = 0;
    std::string bindHost_;
    uint16_t port_ = 0;
    uint32_t peerTimeoutMs_ = 10000;
    PeerId nextPeer_ = 1;
    std::unordered_map<PeerId, ENetPeer*> peers_;
    std::unordered_map<PeerId, Backlog*> backlogs_;  // shared with the packets in flight
    std::vector<TransportEvent> pending_;  // Disconnected events raised by Disconnect()
};

}  // namespace net
