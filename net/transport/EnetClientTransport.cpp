/*
 * Runs one ENet host with a single peer and turns what ENet reports into TransportEvents. Connect
 * only starts an attempt; the caller has to keep calling Poll, which moves the handshake along,
 * delivers data and enforces the connect deadline. state_ decides what is accepted: Send needs
 * Connected, and events that no longer fit the state are swallowed. A local Disconnect keeps the
 * host, so later Polls can finish the goodbye, and leaves its event in pending_.
 */
#include "net/transport/EnetClientTransport.h"

#include <chrono>

#include <enet/enet.h>

#include "net/transport/EnetLibrary.h"

namespace net {

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

EnetClientTransport::EnetClientTransport(EnetClientConfig config) : config_(std::move(config)) {}

EnetClientTransport::~EnetClientTransport() {
    if (peer_ && peer_->state != ENET_PEER_STATE_DISCONNECTED) {
        // Tell the server now instead of letting it wait for the timeout.
        enet_peer_disconnect_now(peer_, static_cast<uint32_t>(DisconnectReason::ClientLeft));
    }
    Close();
}

// Destroying the host frees its peer too, so both pointers are cleared together. Leaves state_ and
// pending_ alone.
void EnetClientTransport::Close() {
    if (host_) {
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
    host_ = nullptr;
    peer_ = nullptr;
}

bool EnetClientTransport::Connect() {
    if (state_ == State::Connecting || state_ == State::Connected) return false;
    if (!EnsureEnetInitialized()) return false;
    // An earlier session's host is still there after its disconnect; release it before host_ is
    // overwritten.
    Close();
    ENetAddress address{};
    if (enet_address_set_host(&address, config_.host.c_str()) != 0) return false;
    address.port = config_.port;
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!host_) return false;
    peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
    if (!peer_) {
        Close();
        return false;
    }
    // Limit 0 selects ENet's default; the peer timeout replaces these values once connected.
    enet_peer_timeout(peer_, 0, config_.connectTimeoutMs, config_.connectTimeoutMs);
    // An unread Disconnected from the previous session must not be taken for this attempt's.
    pending_.clear();
    state_ = State::Connecting;
    connectStartedMs_ = NowMs();
    return true;
}

bool EnetClientTransport::Poll(TransportEvent& out) {
    if (!pending_.empty()) {
        out = std::move(pending_.front());
        pending_.pop_front();
        return true;
    }
    if (!host_) return false;
    // With the default of 5000 ms, 5001 ms fails the attempt. The reset raises no ENet event, so
    // the failure is reported only once.
    if (state_ == State::Connecting && NowMs() - connectStartedMs_ > config_.connectTimeoutMs) {
        enet_peer_reset(peer_);
        state_ = State::Disconnected;
        out = TransportEvent{};
        out.type = TransportEvent::Type::Disconnected;
        out.reason = DisconnectReason::ConnectFailed;
        return true;
    }
    ENetEvent ev;
    // A zero timeout never blocks. `continue` skips an event the caller should not see and asks
    // for the next.
    while (enet_host_service(host_, &ev, 0) > 0) {
        out = TransportEvent{};
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (state_ != State::Connecting) continue;
                state_ = State::Connected;
                enet_peer_timeout(peer_, 0, config_.peerTimeoutMs, config_.peerTimeoutMs);
                out.type = TransportEvent::Type::Connected;
                return true;
            case ENET_EVENT_TYPE_RECEIVE: {
                // Data that arrives after a local Disconnect is dropped, but its packet still has
                // to be freed.
                const bool keep = state_ == State::Connected && ev.channelID < kChannelCount;
                if (keep) {
                    out.type = TransportEvent::Type::Data;
                    out.channel = static_cast<Channel>(ev.channelID);
                    out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                }
                enet_packet_destroy(ev.packet);
                if (keep) return true;
                continue;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                // Saved before the overwrite: it tells a failed attempt from a lost connection,
                // and both from the end of a local Disconnect, whose event was already queued.
                const State was = state_;
                state_ = State::Disconnected;
                if (was != State::Connecting && was != State::Connected) continue;  // our own
                out.type = TransportEvent::Type::Disconnected;
                if (was == State::Connecting) {
                    out.reason = DisconnectReason::ConnectFailed;
                } else {
                    out.reason = ev.data == 0 ? DisconnectReason::Timeout
                                              : static_cast<DisconnectReason>(ev.data);
                }
                return true;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    return false;
}

bool EnetClientTransport::Send(Channel channel, std::span<const uint8_t> data) {
    if (state_ != State::Connected) return false;
    const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (!packet) return false;
    // ENet owns the packet once this succeeds; on failure it is still ours to free. Success means
    // queued, not delivered.
    if (enet_peer_send(peer_, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

int EnetClientTransport::socket() const { return host_ ? static_cast<int>(host_->socket) : -1; }

bool EnetClientTransport::Wait(double seconds) {
    if (!host_) return false;
    WaitForDatagram(host_->socket, seconds);
    return true;
}

void EnetClientTransport::Flush() {
    if (host_) enet_host_flush(host_);
}

void EnetClientTransport::Disconnect(DisconnectReason reason) {
    if (state_ != State::Connecting && state_ != State::Connected) return;
    if (state_ == State::Connected) {
        // Queued data goes first; later Polls finish the handshake with the server.
        enet_peer_disconnect_later(peer_, static_cast<uint32_t>(reason));
        enet_host_flush(host_);
    } else {
        // Send refuses data before Connected, so nothing is queued here; the reset drops the peer
        // without telling the server.
        enet_peer_reset(peer_);
    }
    state_ = State::Disconnected;
    TransportEvent ev;
    ev.type = TransportEvent::Type::Disconnected;
    ev.reason = reason;
    pending_.push_back(std::move(ev));
}

}  // namespace net

namespace net {
// Counts restart at zero with each new host, so a reconnect begins again.
uint64_t EnetClientTransport::totalSentBytes() const { return host_ ? host_->totalSentData : 0; }
uint64_t EnetClientTransport::totalReceivedBytes() const { return host_ ? host_->totalReceivedData : 0; }
}  // namespace net
