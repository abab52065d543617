#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "net/transport/Transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net {

struct EnetClientConfig {
    std::string host = "127.0.0.1";
    uint16_t port = 5055;
    uint32_t connectTimeoutMs = 5000;  // no answer by then: Disconnected(ConnectFailed)
    uint32_t peerTimeoutMs = 10000;    // silence once connected: Disconnected(Timeout)
};

// ENet over UDP to one server; channels as EnetServerTransport. One thread only.
class EnetClientTransport final : public ClientTransport {
public:
    explicit EnetClientTransport(EnetClientConfig config);
    ~EnetClientTransport() override;
    EnetClientTransport(const EnetClientTransport&) = delete;
    EnetClientTransport& operator=(const EnetClientTransport&) = delete;

    bool Connect() override;
    bool Poll(TransportEvent& out) override;
    bool Send(Channel channel, std::span<const uint8_t> data) override;
    void Flush() override;
    void Disconnect(DisconnectReason reason = DisconnectReason::ClientLeft) override;
    State state() const override { return state_; }
    bool Wait(double seconds) override;
    // The host's UDP socket (for a caller that waits on many transports at once); -1 before
    // Connect.
    int socket() const;
    // UDP payload bytes of this host so far, ENet's own headers included.
    uint64_t totalSentBytes() const;
    uint64_t totalReceivedBytes() const;

private:
    void Close();

    EnetClientConfig config_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    State state_ = State::Idle;
    double connectStartedMs_ = 0;
    std::deque<TransportEvent> pending_;
};

}  // namespace net
