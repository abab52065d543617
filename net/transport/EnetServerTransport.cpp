#include "net/transport/EnetServerTransport.h"

#include <algorithm>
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

}  // namespace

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
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);

    std::unique_ptr<EnetServerTransport> t(new EnetServerTransport());
    t->enetHost_ = host;
    t->bindHost_ = config.bindHost;
    t->port_ = bound.port;
    t->peerTimeoutMs_ = config.peerTimeoutMs;
    return t;
}

EnetServerTransport::~EnetServerTransport() {
    if (!enetHost_) return;
    for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, static_cast<uint32_t>(DisconnectReason::ServerShutdown));
    enet_host_flush(enetHost_);
    enet_host_destroy(enetHost_);
}

bool EnetServerTransport::Poll(TransportEvent& out) {
    if (!pending_.empty()) {
        out = std::move(pending_.front());
        pending_.erase(pending_.begin());
        return true;
    }
    ENetEvent ev;
    while (enet_host_service(enetHost_, &ev, 0) > 0) {
        if (TakeEvent(ev, out)) return true;
    }
    return false;
}

bool EnetServerTransport::TakeEvent(ENetEvent& ev, TransportEvent& out) {
    out = TransportEvent{};
    switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            const PeerId id = nextPeer_++;
            ev.peer->data = ToData(id);
            enet_peer_timeout(ev.peer, 0, peerTimeoutMs_, peerTimeoutMs_);
            peers_[id] = ev.peer;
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
                out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            }
            enet_packet_destroy(ev.packet);
            return keep;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const PeerId id = FromData(ev.peer);
            if (id == 0) return false;  // reported when we called Disconnect
            peers_.erase(id);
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
    if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetServerTransport::Flush() { enet_host_flush(enetHost_); }

void EnetServerTransport::Disconnect(PeerId peer, DisconnectReason reason) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    it->second->data = nullptr;
    enet_peer_disconnect_later(it->second, static_cast<uint32_t>(reason));
    peers_.erase(it);
    TransportEvent ev;
    ev.type = TransportEvent::Type::Disconnected;
    ev.peer = peer;
    ev.reason = reason;
    pending_.push_back(std::move(ev));
}

uint64_t EnetServerTransport::totalSentBytes() const { return enetHost_->totalSentData; }
uint64_t EnetServerTransport::totalReceivedBytes() const { return enetHost_->totalReceivedData; }

}  // namespace net
