#include "net/transport/EnetServerTransport.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <enet/enet.h>
#include <fmt/format.h>

#include "net/transport/EnetLibrary.h"

namespace net {

namespace {

// Our peer id rides in ENet's per-peer user pointer; null marks a peer we already let go.
void* ToData(PeerId id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }
PeerId FromData(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
}

// Peer slots in use right after start; the host grows them as connections come.
constexpr size_t kInitialPeerSlots = 256;
constexpr int kMaxExtraRounds = 8;
constexpr uint32_t kDatagramsPerService = 256;  // ENet's receive loop stops there

}  // namespace

// What ENet still holds for one peer. Each packet we hand it points here and takes its bytes
// off when ENet frees it (acknowledged, or sent when unreliable); the last packet of a peer
// that is gone frees it.
struct EnetServerTransport::Backlog {
    size_t bytes = 0;
    size_t packets = 0;
    bool peerGone = false;

    static void ENET_CALLBACK Release(ENetPacket* packet) {
        auto* b = static_cast<Backlog*>(packet->userData);
        if (!b) return;
        b->bytes -= packet->dataLength;
        --b->packets;
        if (b->peerGone && b->packets == 0) delete b;
    }
    void Abandon() {
        peerGone = true;
        if (packets == 0) delete this;
    }
};

std::unique_ptr<EnetServerTransport> EnetServerTransport::Create(const EnetServerConfig& config,
                                                                 std::string* error) {
    auto fail = [&](std::string text) -> std::unique_ptr<EnetServerTransport> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    if (!EnsureEnetInitialized()) return fail("enet_initialize failed");
    ENetAddress address{};
    if (enet_address_set_host(&address, config.bindHost.c_str()) != 0) {
        return fail(fmt::format("cannot resolve bind address {}", config.bindHost));
    }
    address.port = config.port;
    const size_t peers = std::clamp<size_t>(config.maxClients, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    ENetHost* host = enet_host_create(&address, peers, kChannelCount, 0, 0);
    if (!host) return fail(fmt::format("cannot bind {}:{}", config.bindHost, config.port));
    host->maximumPacketSize = config.maxPacketBytes;
    host->maximumWaitingData = config.maxWaitingBytes;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, static_cast<int>(config.receiveBufferBytes));
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, static_cast<int>(config.sendBufferBytes));
    // ENet walks every allocated slot on each send; use the first ones only, more as needed.
    host->peerCount = std::min(peers, kInitialPeerSlots);
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);

    std::unique_ptr<EnetServerTransport> t(new EnetServerTransport());
    t->enetHost_ = host;
    t->allocatedPeers_ = peers;
    t->bindHost_ = config.bindHost;
    t->port_ = bound.port;
    t->peerTimeoutMs_ = config.peerTimeoutMs;
    return t;
}

EnetServerTransport::~EnetServerTransport() {
    if (!enetHost_) return;
    for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, static_cast<uint32_t>(DisconnectReason::ServerShutdown));
    enet_host_flush(enetHost_);
    for (auto& [id, backlog] : backlogs_) backlog->Abandon();
    backlogs_.clear();
    enetHost_->peerCount = allocatedPeers_;
    enet_host_destroy(enetHost_);
}

bool EnetServerTransport::Poll(TransportEvent& out) {
    if (!pending_.empty()) {
        out = std::move(pending_.front());
        pending_.erase(pending_.begin());
        return true;
    }
    // One service per round (it sends, takes in what the socket holds, and times peers
    // out), then only what that brought in: each service walks every peer slot twice.
    ENetEvent ev;
    for (;;) {
        int got = 0;
        if (!serviced_) {
            serviced_ = true;
            enetHost_->totalReceivedPackets = 0;
            got = enet_host_service(enetHost_, &ev, 0);
            mayHaveMore_ = got > 0 && ev.type != ENET_EVENT_TYPE_RECEIVE;
            if (enetHost_->totalReceivedPackets >= kDatagramsPerService) mayHaveMore_ = true;
            sentBytes_ += enetHost_->totalSentData;
            receivedBytes_ += enetHost_->totalReceivedData;
            enetHost_->totalSentData = 0;
            enetHost_->totalReceivedData = 0;
            GrowPeerSlots();
        } else {
            got = enet_host_check_events(enetHost_, &ev);
        }
        if (got <= 0) {
            // ENet takes at most 256 datagrams a service: under a flood, another round. (A
            // look at the socket only then: on every tick it costs a system call.)
            if (serviced_ && mayHaveMore_ && extraRounds_ < kMaxExtraRounds && SocketReadable()) {
                ++extraRounds_;
                serviced_ = false;
                continue;
            }
            serviced_ = false;
            extraRounds_ = 0;
            return false;
        }
        if (TakeEvent(ev, out)) return true;
    }
}

void EnetServerTransport::GrowPeerSlots() {
    // Room for a storm of connects within one service (it reads up to 256 datagrams).
    const size_t want = std::min(allocatedPeers_, 2 * peers_.size() + kInitialPeerSlots);
    if (want > enetHost_->peerCount) enetHost_->peerCount = want;
}

size_t EnetServerTransport::activePeerSlots() const { return enetHost_->peerCount; }

bool EnetServerTransport::SocketReadable() const {
    pollfd fd{};
    fd.fd = enetHost_->socket;
    fd.events = POLLIN;
    return poll(&fd, 1, 0) > 0;
}

void EnetServerTransport::Wait(double seconds) { WaitForDatagram(enetHost_->socket, seconds); }

bool EnetServerTransport::TakeEvent(ENetEvent& ev, TransportEvent& out) {
    out.type = TransportEvent::Type::Data;
    out.peer = 0;
    out.channel = Channel::Reliable;
    out.reason = DisconnectReason::Unknown;
    out.data.clear();
    switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            const PeerId id = nextPeer_++;
            ev.peer->data = ToData(id);
            enet_peer_timeout(ev.peer, 0, peerTimeoutMs_, peerTimeoutMs_);
            // ENet would drop a share of unreliable packets, both ways, whenever a peer's round
            // trip rises above its average: state samples lost for a busy client. Our own
            // budgets bound what is queued; keep every sample.
            enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
            peers_[id] = ev.peer;
            backlogs_[id] = new Backlog();
            out.type = TransportEvent::Type::Connected;
            out.peer = id;
            return true;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const PeerId id = FromData(ev.peer);
            const bool keep = id != 0 && ev.channelID < kChannelCount;
            if (keep) {
                out.type = TransportEvent::Type::Data;
                out.peer = id;
                out.channel = static_cast<Channel>(ev.channelID);
                // Into the caller's buffer: a reused event costs no allocation per datagram.
                out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            }
            enet_packet_destroy(ev.packet);
            return keep;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const PeerId id = FromData(ev.peer);
            if (id == 0) return false;  // reported when we called Disconnect
            peers_.erase(id);
            Forget(id);
            ev.peer->data = nullptr;
            out.type = TransportEvent::Type::Disconnected;
            out.peer = id;
            // A timeout carries no data; a client's own disconnect carries its reason.
            out.reason = ev.data == 0 ? DisconnectReason::Timeout : static_cast<DisconnectReason>(ev.data);
            return true;
        }
        case ENET_EVENT_TYPE_NONE: break;
    }
    return false;
}

bool EnetServerTransport::Send(PeerId peer, Channel channel, std::span<const uint8_t> data) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return false;
    const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (!packet) return false;
    Backlog* backlog = backlogs_.at(peer);
    packet->userData = backlog;
    packet->freeCallback = &Backlog::Release;
    backlog->bytes += packet->dataLength;
    ++backlog->packets;
    if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

size_t EnetServerTransport::QueuedBytes(PeerId peer) const {
    auto it = backlogs_.find(peer);
    return it == backlogs_.end() ? 0 : it->second->bytes;
}

void EnetServerTransport::Forget(PeerId peer) {
    auto it = backlogs_.find(peer);
    if (it == backlogs_.end()) return;
    it->second->Abandon();
    backlogs_.erase(it);
}

void EnetServerTransport::Flush() { enet_host_flush(enetHost_); }

void EnetServerTransport::Disconnect(PeerId peer, DisconnectReason reason) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    it->second->data = nullptr;
    enet_peer_disconnect_later(it->second, static_cast<uint32_t>(reason));
    peers_.erase(it);
    Forget(peer);
    TransportEvent ev;
    ev.type = TransportEvent::Type::Disconnected;
    ev.peer = peer;
    ev.reason = reason;
    pending_.push_back(std::move(ev));
}

void EnetServerTransport::DisconnectNow(PeerId peer, DisconnectReason reason) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    it->second->data = nullptr;
    // Drops what is queued (that is the point), tells the peer, forgets it.
    enet_peer_disconnect_now(it->second, static_cast<uint32_t>(reason));
    peers_.erase(it);
    Forget(peer);
    TransportEvent ev;
    ev.type = TransportEvent::Type::Disconnected;
    ev.peer = peer;
    ev.reason = reason;
    pending_.push_back(std::move(ev));
}

uint64_t EnetServerTransport::totalSentBytes() const { return sentBytes_ + enetHost_->totalSentData; }
uint64_t EnetServerTransport::totalReceivedBytes() const {
    return receivedBytes_ + enetHost_->totalReceivedData;
}

}  // namespace net
