/*
 * Simulates connections in memory by passing packets through time-ordered queues that both
 * endpoints share. A send stamps a packet with a delivery time and sorts it into one direction of
 * a link; the receiver's Poll takes it out once the virtual clock has reached that time.
 * Connecting is a round trip: the client queues a Connect, the server's Poll answers with an
 * Accept, and the client's Poll then reports the connection. No locks guard the shared Hub, so all
 * calls must come from one thread.
 */
#include "net/transport/LoopbackNetwork.h"

#include <algorithm>
#include <deque>
#include <map>
#include <random>

namespace net {

namespace {

enum class PacketKind : uint8_t { Connect, Accept, Data, Disconnect };

struct Packet {
    double deliverAt = 0;
    uint64_t order = 0;  // ties in deliverAt go by sending order
    PacketKind kind = PacketKind::Data;
    Channel channel = Channel::Reliable;
    uint64_t sequence = 0;  // unreliable datagrams, per direction
    DisconnectReason reason = DisconnectReason::Unknown;
    std::vector<uint8_t> data;
};

// One way of one connection.
struct Direction {
    std::deque<Packet> queue;  // sorted by (deliverAt, order)
    double lastDeliverAt = 0;  // reliable and control packets never go before this
    uint64_t nextSequence = 1;
    uint64_t newestDelivered = 0;
    size_t queuedBytes = 0;  // data not yet taken by the receiver

    // Finds the place by binary search, because jitter can give a later packet an earlier time.
    // With packets due at 1.0 and 1.3, one due at 1.2 goes between them.
    void Insert(Packet p) {
        queuedBytes += p.data.size();
        auto it = std::upper_bound(queue.begin(), queue.end(), p, [](const Packet& a, const Packet& b) {
            return a.deliverAt != b.deliverAt ? a.deliverAt < b.deliverAt : a.order < b.order;
        });
        queue.insert(it, std::move(p));
    }
    // Looks at the head only, which is enough because the queue is sorted. The pointer holds until
    // the queue next changes.
    const Packet* Due(double now) const {
        return !queue.empty() && queue.front().deliverAt <= now ? &queue.front() : nullptr;
    }
};

// State of one connection, shared by both sides. Each side has its own open flag because the two
// learn of a connect or a disconnect at different clock times.
struct Link {
    Direction toServer;
    Direction toClient;
    bool serverOpen = false;  // the server side sees the connection
    bool clientOpen = false;  // the client side sees the connection
    bool clientAlive = true;  // the client endpoint object exists
    bool connecting = true;
};

}  // namespace

struct LoopbackNetwork::Hub {
    double now = 0;
    LoopbackOptions options;
    std::mt19937_64 rng;
    Counters counters;
    bool serverAlive = false;
    std::map<PeerId, Link> links;
    PeerId nextLink = 1;
    // One counter serves all links, so packets with equal times on different links still have a
    // defined order.
    uint64_t nextOrder = 1;
    std::deque<TransportEvent> serverLocal;  // events the server raised itself

    explicit Hub(LoopbackOptions o) : options(o), rng(o.seed) {}

    double Delay() {
        double d = options.delaySeconds;
        if (options.jitterSeconds > 0) {
            d += std::uniform_real_distribution<double>(0, options.jitterSeconds)(rng);
        }
        return now + d;
    }

    // Reliable, control, and (for ordering against the connect) the floor of everything.
    void SendOrdered(Direction& dir, Packet p) {
        // A packet that draws a shorter delay waits for the one before it: if the last was set for
        // 1.15 and this one draws 1.12, it also gets 1.15, and order keeps it second.
        p.deliverAt = std::max(Delay(), dir.lastDeliverAt);
        dir.lastDeliverAt = p.deliverAt;
        p.order = nextOrder++;
        dir.Insert(std::move(p));
    }

    void SendData(Direction& dir, Channel channel, std::span<const uint8_t> data) {
        ++counters.datagramsSent;
        counters.bytesSent += data.size();
        Packet p;
        p.kind = PacketKind::Data;
        p.channel = channel;
        p.data.assign(data.begin(), data.end());
        if (channel == Channel::Reliable) {
            SendOrdered(dir, std::move(p));
            return;
        }
        if (options.lossRate > 0 &&
            std::uniform_real_distribution<double>(0, 1)(rng) < options.lossRate) {
            ++counters.datagramsLost;
            return;
        }
        p.sequence = dir.nextSequence++;
        // Unreliable packets respect the floor but do not raise it, so two of them can swap places
        // under jitter. Deliver then drops the one that arrives late.
        p.deliverAt = std::max(Delay(), dir.lastDeliverAt);
        p.order = nextOrder++;
        dir.Insert(std::move(p));
    }

    // Raises the floor first, since unreliable packets leave lastDeliverAt alone. With unreliable
    // data due at 1.4, a Disconnect drawn for 1.1 is moved to 1.4.
    void SendControl(Direction& dir, PacketKind kind, DisconnectReason reason) {
        Packet p;
        p.kind = kind;
        p.reason = reason;
        // A disconnect goes after everything sent before it, unreliable data included.
        if (!dir.queue.empty()) dir.lastDeliverAt = std::max(dir.lastDeliverAt, dir.queue.back().deliverAt);
        SendOrdered(dir, std::move(p));
    }

    // Takes the due packet of one direction and turns it into an event for its receiver;
    // false when the packet was consumed without an event.
    bool Deliver(Direction& dir, TransportEvent& out) {
        // The caller must have checked Due first. Link flags and endpoint states are left to the
        // calling Poll.
        Packet p = std::move(dir.queue.front());
        dir.queue.pop_front();
        dir.queuedBytes -= p.data.size();
        if (p.kind == PacketKind::Data && p.channel == Channel::Unreliable) {
            // If 5 was delivered and 4 arrives afterwards, 4 is dropped. Gaps left by packets
            // still on their way are accepted.
            if (p.sequence < dir.newestDelivered) {
                ++counters.datagramsStale;
                return false;
            }
            dir.newestDelivered = p.sequence;
        }
        switch (p.kind) {
            case PacketKind::Connect:
            case PacketKind::Accept: out.type = TransportEvent::Type::Connected; break;
            case PacketKind::Data:
                out.type = TransportEvent::Type::Data;
                out.channel = p.channel;
                out.data = std::move(p.data);
                break;
            case PacketKind::Disconnect:
                out.type = TransportEvent::Type::Disconnected;
                out.reason = p.reason;
                break;
        }
        return true;
    }
};

namespace {

class LoopbackServer final : public ServerTransport {
public:
    explicit LoopbackServer(std::shared_ptr<LoopbackNetwork::Hub> hub) : hub_(std::move(hub)) {
        hub_->serverAlive = true;
    }
    // A link that is still connecting is told as well, since its Connect may never be answered.
    // Packets bound for the server are dropped so that a later server does not receive them.
    ~LoopbackServer() override {
        for (auto& [id, link] : hub_->links) {
            if (link.serverOpen || link.connecting) {
                link.serverOpen = false;
                hub_->SendControl(link.toClient, PacketKind::Disconnect, DisconnectReason::Timeout);
            }
            link.toServer.queue.clear();
            link.toServer.queuedBytes = 0;
        }
        hub_->serverLocal.clear();
        hub_->serverAlive = false;
    }

    // Reports the server's own Disconnected events first, then due packets. `out` may be
    // overwritten even when the result is false, because packets without an event are consumed on
    // the way.
    bool Poll(TransportEvent& out) override {
        auto& hub = *hub_;
        if (!hub.serverLocal.empty()) {
            out = std::move(hub.serverLocal.front());
            hub.serverLocal.pop_front();
            return true;
        }
        for (;;) {
            // The earliest due packet over all connections, so the order matches the clock.
            std::pair<PeerId, Link*> best{0, nullptr};
            for (auto& [id, link] : hub.links) {
                const Packet* p = link.toServer.Due(hub.now);
                if (!p) continue;
                const Packet* q = best.second ? &best.second->toServer.queue.front() : nullptr;
                if (!q || p->deliverAt < q->deliverAt ||
                    (p->deliverAt == q->deliverAt && p->order < q->order)) {
                    best = {id, &link};
                }
            }
            if (!best.second) return false;
            Link& link = *best.second;
            const PacketKind kind = link.toServer.queue.front().kind;
            const bool open = link.serverOpen;
            out = TransportEvent{};
            out.peer = best.first;
            if (!hub.Deliver(link.toServer, out)) continue;
            if (kind == PacketKind::Connect) {
                // A client destroyed before its Connect came due is never reported; its Disconnect
                // is then skipped too, as serverOpen is still false.
                if (!link.clientAlive) continue;
                link.serverOpen = true;
                // Accept is queued before the caller can Send, so it is due no later than any data
                // and the client is connected when data arrives.
                hub.SendControl(link.toClient, PacketKind::Accept, DisconnectReason::Unknown);
                return true;
            }
            if (!open) continue;  // after our own Disconnect nothing more is reported
            if (kind == PacketKind::Disconnect) link.serverOpen = false;
            return true;
        }
    }

    // While the client object is gone but its Disconnect is not yet due, data is discarded
    // uncounted and the result is still true.
    bool Send(PeerId peer, Channel channel, std::span<const uint8_t> data) override {
        auto it = hub_->links.find(peer);
        if (it == hub_->links.end() || !it->second.serverOpen) return false;
        if (it->second.clientAlive) hub_->SendData(it->second.toClient, channel, data);
        return true;
    }

    void Flush() override {}

    size_t QueuedBytes(PeerId peer) const override {
        auto it = hub_->links.find(peer);
        return it == hub_->links.end() ? 0 : it->second.toClient.queuedBytes;
    }

    // Only data is removed: an Accept still waiting stays, so the client sees Connected before
    // Disconnected.
    void DisconnectNow(PeerId peer, DisconnectReason reason) override {
        auto it = hub_->links.find(peer);
        if (it == hub_->links.end() || !it->second.serverOpen) return;
        Direction& dir = it->second.toClient;
        std::erase_if(dir.queue, [](const Packet& p) { return p.kind == PacketKind::Data; });
        dir.queuedBytes = 0;
        // Dropped data must not hold back the Disconnect. If data was set for 5.0 and the queue is
        // now empty, the floor falls to 0 and only the normal delay counts.
        dir.lastDeliverAt = dir.queue.empty() ? 0 : dir.queue.back().deliverAt;
        Disconnect(peer, reason);
    }

    // Clearing serverOpen makes Poll skip whatever the client still sends, its own Disconnect
    // included, so the queued local event is the only Disconnected for this peer.
    void Disconnect(PeerId peer, DisconnectReason reason) override {
        auto it = hub_->links.find(peer);
        if (it == hub_->links.end() || !it->second.serverOpen) return;
        it->second.serverOpen = false;
        hub_->SendControl(it->second.toClient, PacketKind::Disconnect, reason);
        TransportEvent ev;
        ev.type = TransportEvent::Type::Disconnected;
        ev.peer = peer;
        ev.reason = reason;
        hub_->serverLocal.push_back(std::move(ev));
    }

private:
    std::shared_ptr<LoopbackNetwork::Hub> hub_;
};

// Works on one link at a time; each successful Connect opens a new one, and packets left in an
// earlier link are no longer read.
class LoopbackClient final : public ClientTransport {
public:
    explicit LoopbackClient(std::shared_ptr<LoopbackNetwork::Hub> hub) : hub_(std::move(hub)) {}
    ~LoopbackClient() override {
        Link* link = FindLink();
        if (!link) return;
        link->clientAlive = false;
        link->toClient.queue.clear();
        link->toClient.queuedBytes = 0;
        if (link->serverOpen || link->connecting) {
            hub_->SendControl(link->toServer, PacketKind::Disconnect, DisconnectReason::Timeout);
        }
    }

    bool Connect() override {
        if (state_ == State::Connecting || state_ == State::Connected) return false;
        link_ = hub_->nextLink++;
        Link& link = hub_->links[link_];
        state_ = State::Connecting;
        if (hub_->serverAlive) {
            hub_->SendControl(link.toServer, PacketKind::Connect, DisconnectReason::Unknown);
        } else {
            // Nobody listens: the attempt fails after the time an answer would have taken.
            link.connecting = false;
            Packet p;
            p.kind = PacketKind::Disconnect;
            p.reason = DisconnectReason::ConnectFailed;
            // The time is set directly, without jitter: with a delay of 0.05 and a clock at 1.0,
            // ConnectFailed comes due at 1.1.
            p.deliverAt = hub_->now + 2 * hub_->options.delaySeconds;
            p.order = hub_->nextOrder++;
            link.toClient.Insert(std::move(p));
        }
        return true;
    }

    bool Poll(TransportEvent& out) override {
        if (!local_.empty()) {
            out = std::move(local_.front());
            local_.pop_front();
            return true;
        }
        Link* link = FindLink();
        while (link && link->toClient.Due(hub_->now)) {
            const PacketKind kind = link->toClient.queue.front().kind;
            out = TransportEvent{};
            if (!hub_->Deliver(link->toClient, out)) continue;
            // After the client's own Disconnect, due packets are still taken out, which lowers
            // queuedBytes, but they are not reported.
            if (state_ != State::Connecting && state_ != State::Connected) continue;
            if (kind == PacketKind::Accept) {
                link->connecting = false;
                link->clientOpen = true;
                state_ = State::Connected;
            } else if (kind == PacketKind::Disconnect) {
                link->connecting = false;
                link->clientOpen = false;
                state_ = State::Disconnected;
            } else if (state_ != State::Connected) {
                continue;
            }
            return true;
        }
        return false;
    }

    bool Send(Channel channel, std::span<const uint8_t> data) override {
        Link* link = FindLink();
        if (!link || state_ != State::Connected || !link->clientOpen) return false;
        hub_->SendData(link->toServer, channel, data);
        return true;
    }

    void Flush() override {}

    // The local event is reported at the next Poll without waiting for the clock, while the server
    // learns of it after the delay.
    void Disconnect(DisconnectReason reason) override {
        Link* link = FindLink();
        if (!link || (state_ != State::Connecting && state_ != State::Connected)) return;
        link->clientOpen = false;
        link->connecting = false;
        hub_->SendControl(link->toServer, PacketKind::Disconnect, reason);
        state_ = State::Disconnected;
        TransportEvent ev;
        ev.type = TransportEvent::Type::Disconnected;
        ev.reason = reason;
        local_.push_back(std::move(ev));
    }

    State state() const override { return state_; }

private:
    Link* FindLink() {
        auto it = hub_->links.find(link_);
        return it == hub_->links.end() ? nullptr : &it->second;
    }

    std::shared_ptr<LoopbackNetwork::Hub> hub_;
    PeerId link_ = 0;
    State state_ = State::Idle;
    std::deque<TransportEvent> local_;
};

}  // namespace

LoopbackNetwork::LoopbackNetwork(LoopbackOptions options)
    : hub_(std::make_shared<Hub>(options)) {}
LoopbackNetwork::~LoopbackNetwork() = default;

double LoopbackNetwork::Now() const { return hub_->now; }
void LoopbackNetwork::SetTime(double seconds) { hub_->now = std::max(hub_->now, seconds); }
void LoopbackNetwork::Advance(double seconds) { SetTime(hub_->now + seconds); }

std::function<double()> LoopbackNetwork::Clock() const {
    std::weak_ptr<Hub> hub = hub_;
    return [hub] {
        auto h = hub.lock();
        return h ? h->now : 0.0;
    };
}

void LoopbackNetwork::SetOptions(const LoopbackOptions& options) {
    // Setting the same seed again does not restart the random sequence, so delay or loss can be
    // changed midway without repeating earlier draws.
    const bool reseed = options.seed != hub_->options.seed;
    hub_->options = options;
    if (reseed) hub_->rng.seed(options.seed);
}

std::unique_ptr<ServerTransport> LoopbackNetwork::CreateServer() {
    if (hub_->serverAlive) return nullptr;
    return std::make_unique<LoopbackServer>(hub_);
}

std::unique_ptr<ClientTransport> LoopbackNetwork::CreateClient() {
    return std::make_unique<LoopbackClient>(hub_);
}

LoopbackNetwork::Counters LoopbackNetwork::counters() const { return hub_->counters; }

// Closed links are included, since data queued before a Disconnect still waits for its client.
size_t LoopbackNetwork::BytesWaitingForClients() const {
    size_t total = 0;
    for (const auto& [id, link] : hub_->links) total += link.toClient.queuedBytes;
    return total;
}

}  // namespace net
