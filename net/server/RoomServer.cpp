/*
 * Runs the server's main loop: takes transport events, checks and decodes client messages, hands
 * them to their handlers, and sends the results. RoomServer is a thin front that fills in a
 * default clock and logger and forwards to RoomServerImpl. Within a tick, input is handled first,
 * then hello timeouts and lobby messages, and FlushAll comes last so that what they queued can
 * leave in the same tick. Normal sends wait in a peer's outbox until then, while a kick flushes
 * its goodbye at once. A kicked peer stays in peers_, marked as closing, until the transport
 * reports it gone.
 */
#include "net/server/RoomServer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "net/server/LogText.h"
#include "net/server/RoomServerImpl.h"

namespace net {

namespace {

// The first multiple of `step` after `t`.
double NextOnGrid(double t, double step) { return (std::floor(t / step) + 1) * step; }

// Counts seconds from the moment this is called, on a clock that wall time changes do not move.
std::function<double()> SteadyClock() {
    const auto start = std::chrono::steady_clock::now();
    return [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

}  // namespace

// ---- facade

RoomServer::RoomServer(ServerTransport& transport, RoomServerConfig config,
                       std::shared_ptr<spdlog::logger> logger) {
    // Both defaults must be in place before the moves below, since the RoomServerImpl constructor
    // already reads the clock.
    if (!config.clock) config.clock = SteadyClock();
    if (!logger) logger = spdlog::default_logger();
    impl_ = std::make_unique<RoomServerImpl>(transport, std::move(config), std::move(logger));
}
RoomServer::~RoomServer() = default;

void RoomServer::Tick() { impl_->Tick(impl_->Clock()); }
// SecondsToNextFlush still reads the configured clock, so `nowSeconds` must be on the same time
// base.
void RoomServer::Tick(double nowSeconds) { impl_->Tick(nowSeconds); }
void RoomServer::Shutdown() { impl_->Shutdown(); }
double RoomServer::SecondsToNextFlush() const { return impl_->SecondsToNextFlush(); }
double RoomServer::Now() const { return impl_->Now(); }
RoomServerStats RoomServer::stats() const { return impl_->stats(); }
RoomServerRates RoomServer::SampleRates() { return impl_->SampleRates(); }

// ---- connections

RoomServerImpl::RoomServerImpl(ServerTransport& transport, RoomServerConfig config,
                               std::shared_ptr<spdlog::logger> logger)
    : transport_(transport),
      config_(std::move(config)),
      log_(std::move(logger)),
      refusalLog_(config_.refusalLogLinesPerSecond, config_.refusalLogLinesPerSecond, 0) {
    now_ = config_.clock();
    // The first flush falls on the next grid point, not one full step from now. With a step of
    // 0.05 and a start at 0.12 it is 0.15.
    nextStreamFlush_ = NextOnGrid(now_, config_.streamFlushSeconds);
    lastSample_.at = now_;
}

void RoomServerImpl::Tick(double now) {
    // Time never runs backwards here: an earlier `now` leaves now_ as it was, and the tick still
    // does its work.
    if (now > now_) now_ = now;
    TransportEvent ev;
    while (transport_.Poll(ev)) {
        switch (ev.type) {
            case TransportEvent::Type::Connected: OnConnected(ev.peer); break;
            case TransportEvent::Type::Disconnected: OnDisconnected(ev.peer, ev.reason); break;
            case TransportEvent::Type::Data: {
                auto it = peers_.find(ev.peer);
                // Data can still arrive from a peer that was kicked, even earlier in this same
                // loop, so it is dropped here.
                if (it != peers_.end() && !it->second.closing) OnData(it->second, ev.channel, ev.data);
                break;
            }
        }
    }
    CheckHelloTimeouts();
    SendLobbyUpdates();
    SendLobbyChunks();
    FlushAll();
}

double RoomServerImpl::SecondsToNextFlush() const {
    // Reads the clock afresh rather than now_, which is as old as the last tick. An overdue flush
    // gives 0.
    return std::max(0.0, nextStreamFlush_ - config_.clock());
}

void RoomServerImpl::OnConnected(PeerId id) {
    auto [it, inserted] = peers_.try_emplace(id, id, config_.clientLimits, now_);
    // A second connect event for a known id changes nothing, so the existing peer keeps its state
    // and its limits.
    if (!inserted) return;
    log_->info("client {} connected", id);
    // The new peer is already counted: with a limit of 100, the 101st is kicked. Peers that are
    // closing but not yet reported gone count too.
    if (peers_.size() > config_.maxClients) {
        Kick(it->second, DisconnectReason::ServerFull, "server full");
    }
}

void RoomServerImpl::OnDisconnected(PeerId id, DisconnectReason reason) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    Peer& peer = it->second;
    // The room, lobby and listing are cleared while the peer still exists; `peer` refers into the
    // map and dies with the erase below.
    LeaveCurrentRoom(peer);
    lobby_.Leave(id);
    StopListing(peer);
    log_->info("client {} disconnected: {}", id, DisconnectReasonName(reason));
    peers_.erase(it);
}

void RoomServerImpl::Kick(Peer& peer, DisconnectReason reason, const std::string& text) {
    // Makes a second kick harmless, so the counter, the goodbye and the disconnect happen once for
    // a peer.
    if (peer.closing) return;
    log_->warn("client {} kicked ({}): {}", peer.id, DisconnectReasonName(reason), LogText(text, 200));
    if (reason != DisconnectReason::ServerShutdown) ++stats_.peersDisconnected;
    Goodbye bye;
    bye.reason = reason;
    bye.text = text;
    // Must come before `closing` is set, because SendFrame ignores a closing peer and the goodbye
    // would be lost.
    Send(peer, bye);
    // Flushed here and not left to FlushAll, which skips closing peers.
    stats_.bytesOut += peer.outbox.Flush(transport_, peer.id, true).bytes;
    peer.closing = true;
    // Leave the room now, so the others see it at once and the room stays consistent even
    // if the transport is slow to report the disconnect.
    LeaveCurrentRoom(peer);
    lobby_.Leave(peer.id);
    StopListing(peer);
    // The map entry is not erased here, so callers that hold the Peer or are looping over peers_,
    // as CheckHelloTimeouts and Shutdown do, can go on.
    transport_.Disconnect(peer.id, reason);
}

void RoomServerImpl::DropBacklogged(Peer& peer, size_t queuedBytes) {
    if (peer.closing) return;
    log_->warn("client {} dropped ({}): {} bytes queued for it, budget {}", peer.id,
               DisconnectReasonName(DisconnectReason::OutgoingBacklog), queuedBytes,
               config_.clientLimits.maxQueuedBytes);
    ++stats_.peersDisconnected;
    // Set before leaving the room, so nothing more is queued for this peer while that happens. No
    // goodbye is sent, as it would only join the bytes the peer is not draining.
    peer.closing = true;
    peer.outbox.Clear();
    LeaveCurrentRoom(peer);
    lobby_.Leave(peer.id);
    StopListing(peer);
    transport_.DisconnectNow(peer.id, DisconnectReason::OutgoingBacklog);
}

// Limits the log lines for all clients together. Lines over the rate are only counted, and the
// count is added to the next line that gets through.
void RoomServerImpl::LogRefusal(const std::string& line) {
    if (!refusalLog_.Take(1, now_)) {
        ++refusalsUnlogged_;
        return;
    }
    if (refusalsUnlogged_ > 0) {
        log_->warn("{} ({} more refusals not logged)", line, refusalsUnlogged_);
        refusalsUnlogged_ = 0;
    } else {
        log_->warn("{}", line);
    }
}

void RoomServerImpl::OnData(Peer& peer, Channel channel, const std::vector<uint8_t>& datagram) {
    stats_.bytesIn += datagram.size();
    // Checked before any parsing; the bytes are already in the statistics by then.
    if (datagram.size() > config_.clientLimits.maxMessageBytes) {
        Kick(peer, DisconnectReason::MessageTooLarge,
             fmt::format("datagram of {} bytes, limit {}", datagram.size(),
                         config_.clientLimits.maxMessageBytes));
        return;
    }
    DatagramReader reader(datagram, DatagramReader::Direction::ToServer,
                          config_.clientLimits.maxMessageBytes);
    FramedMessage msg;
    // A datagram can hold several messages, and any of them may get the peer kicked, so `closing`
    // is tested again before each one.
    while (!peer.closing && reader.Next(msg)) {
        ++stats_.messagesIn;
        // Each message is charged by itself, so part of a datagram can be accepted and the rest
        // dropped. A dropped message is never decoded.
        switch (peer.limiter.Admit(msg.body.size() + 2, now_)) {
            case RateLimiter::Verdict::Accept: Dispatch(peer, channel, msg); break;
            case RateLimiter::Verdict::Drop:
                ++stats_.droppedMessages;
                LogRefusal(fmt::format("client {}: {} dropped, over rate limit", peer.id, MsgKindName(msg.kind)));
                break;
            case RateLimiter::Verdict::Disconnect:
                Kick(peer, DisconnectReason::RateLimited, "kept sending over the rate limit");
                break;
        }
    }
    // Next returns false both at a normal end and on broken framing; only the reader's status
    // tells them apart. Messages before the broken part have already been handled.
    if (!peer.closing && !reader.ok()) {
        Kick(peer, DisconnectReason::MalformedMessage, reader.status().Describe());
    }
}

namespace {

// Decodes the body into M and calls the handler, or kicks the peer for a malformed body.
template <class M, class Handler>
bool DecodeAnd(std::span<const uint8_t> body, const CodecLimits& limits, std::string& error,
               Handler&& handler) {
    M m;
    // The handler never sees a half-decoded message. On failure this only fills `error`; the kick
    // is left to Dispatch.
    const DecodeStatus status = DecodeMessage(body, m, limits);
    if (!status.ok()) {
        error = status.Describe();
        return false;
    }
    handler(m);
    // True means the body was well formed, even if the handler refused the request, so a refusal
    // does not count as a malformed message.
    return true;
}

}  // namespace

void RoomServerImpl::Dispatch(Peer& peer, Channel channel, const FramedMessage& msg) {
    // Until the hello is accepted, any other kind ends the connection before its body is decoded.
    if (!peer.welcomed && msg.kind != MsgKind::Hello) {
        Kick(peer, DisconnectReason::NoHandshake,
             fmt::format("{} before hello", MsgKindName(msg.kind)));
        return;
    }
    const CodecLimits& lim = config_.codecLimits;
    std::string error;
    bool ok = true;
    switch (msg.kind) {
// Uses one name for both the message kind and the type it decodes into, with the decoded message
// as `m`. Kinds whose handler needs no fields are still decoded, so a bad body is caught there
// too.
#define NET_ROUTE(Kind, Call) \
    case MsgKind::Kind: ok = DecodeAnd<Kind>(msg.body, lim, error, [&](Kind& m) { Call; }); break;
        NET_ROUTE(Hello, OnHello(peer, m))
        NET_ROUTE(Ping, OnPing(peer, channel, m))
        NET_ROUTE(JoinLobby, (void)m; OnJoinLobby(peer))
        NET_ROUTE(LeaveLobby, (void)m; OnLeaveLobby(peer))
        NET_ROUTE(CreateRoom, OnCreateRoom(peer, m))
        NET_ROUTE(JoinRoom, OnJoinRoom(peer, m))
        NET_ROUTE(JoinRandomRoom, OnJoinRandomRoom(peer, m))
        NET_ROUTE(LeaveRoom, (void)m; OnLeaveRoom(peer))
        NET_ROUTE(SetNickName, OnSetNickName(peer, m))
        NET_ROUTE(SetRoomSettings, OnSetRoomSettings(peer, m))
        NET_ROUTE(SetRoomProps, OnSetRoomProps(peer, m))
        NET_ROUTE(Rpc, OnRpc(peer, m))
        NET_ROUTE(RaiseEvent, OnRaiseEvent(peer, m))
        NET_ROUTE(Spawn, OnSpawn(peer, m))
        NET_ROUTE(Destroy, OnDestroy(peer, m))
        NET_ROUTE(RequestOwnership, OnRequestOwnership(peer, m))
        NET_ROUTE(TransferOwnership, OnTransferOwnership(peer, m))
        case MsgKind::StreamSample:
            // Written out because the kind and the decoded type have different names here, which
            // the macro cannot express.
            ok = DecodeAnd<StreamSampleView>(msg.body, lim, error, [&](StreamSampleView& m) { OnStreamSample(peer, m); });
            break;
#undef NET_ROUTE
        default:
            // DatagramReader lets only client kinds through.
            error = fmt::format("unexpected kind {}", static_cast<int>(msg.kind));
            ok = false;
            break;
    }
    if (!ok) {
        Kick(peer, DisconnectReason::MalformedMessage,
             fmt::format("{}: {}", MsgKindName(msg.kind), error));
    }
}

void RoomServerImpl::OnHello(Peer& peer, const Hello& m) {
    // A repeated hello would otherwise replace the nickname and send a second welcome.
    if (peer.welcomed) {
        Kick(peer, DisconnectReason::NoHandshake, "second hello");
        return;
    }
    // Both versions must match exactly; there is no range of accepted ones.
    if (m.gameVersion != config_.gameVersion || m.protocolVersion != kProtocolVersion) {
        Kick(peer, DisconnectReason::VersionMismatch,
             fmt::format("version mismatch: server {} (protocol {}), client {} (protocol {})",
                         config_.gameVersion, kProtocolVersion, m.gameVersion,
                         m.protocolVersion));
        return;
    }
    // Set only after the checks, since this flag is what lets Dispatch pass other kinds.
    peer.welcomed = true;
    peer.nickName = CutUtf8(m.nickName, config_.clientLimits.maxNickBytes);
    Welcome w;
    w.connectionId = peer.id;
    w.serverTime = now_;
    w.serverVersion = config_.gameVersion;
    Send(peer, w);
}

void RoomServerImpl::OnPing(Peer& peer, Channel channel, const Ping& m) {
    Pong pong;
    pong.clientTime = m.clientTime;
    pong.serverTime = now_;
    // Answered on the channel the ping came in on. Both times go back so that the client can
    // relate its clock to the server's.
    Send(peer, pong, channel);
}

void RoomServerImpl::CheckHelloTimeouts() {
    // Ten seconds of grace: a look every tenth of a second is plenty, and spares the walk
    // over every peer on each tick.
    if (now_ < nextHelloCheck_) return;
    nextHelloCheck_ = now_ + 0.1;
    for (auto& [id, peer] : peers_) {
        // Closing peers are skipped, as they remain in the map until the transport reports them
        // gone.
        if (!peer.welcomed && !peer.closing &&
            now_ - peer.connectedAt > config_.helloTimeoutSeconds) {
            Kick(peer, DisconnectReason::HandshakeTimeout, "no hello");
        }
    }
}

void RoomServerImpl::FlushAll() {
    // On a fixed grid of server time, so a late tick pushes no later flush back and the
    // send points rooms announce stay true.
    const bool streams = now_ >= nextStreamFlush_;
    // Computed from now_, so missed points are skipped rather than made up. With a step of 0.05
    // and a flush due at 0.10, a tick at 0.17 flushes once and sets 0.20.
    if (streams) nextStreamFlush_ = NextOnGrid(now_, config_.streamFlushSeconds);
    const ClientLimits& lim = config_.clientLimits;
    // Only the peers that were sent something or are over their budget: most of a big
    // server's peers have nothing between their room's batches.
    flushing_.swap(toFlush_);
    toFlush_.clear();
    std::vector<std::pair<PeerId, size_t>> backlogged;
    for (const PeerId id : flushing_) {
        auto it = peers_.find(id);
        // The list holds ids, not pointers, because a peer may have been erased since it was
        // listed.
        if (it == peers_.end()) continue;
        Peer& peer = it->second;
        // Cleared before the peer is handled, so WillFlush below can list it again.
        peer.toFlush = false;
        if (peer.closing) continue;
        const size_t before = transport_.QueuedBytes(id);
        const bool over = before >= lim.maxQueuedBytes;
        const Outbox::Sent sent = peer.outbox.Flush(transport_, id, streams, over);
        stats_.bytesOut += sent.bytes;
        stats_.samplesDroppedBacklog += sent.samplesDropped;
        // Counts what waits in the outbox as well as in the transport. If the flush sent nothing,
        // the transport's figure has not been changed by it and `before` is reused.
        const size_t queued = peer.outbox.PendingBytes() + (sent.bytes ? transport_.QueuedBytes(id) : before);
        if (queued <= lim.maxQueuedBytes) {
            // One look within the budget ends the grace period, and a later excess starts a new
            // one.
            peer.backlogSince = -1;
            // Batches wait for the stream flush; held frames for the peer to drain.
            if (peer.outbox.HasStreams() || peer.outbox.PendingBytes() > 0) WillFlush(peer);
            continue;
        }
        WillFlush(peer);  // looked at again until it drains
        if (peer.backlogSince < 0) peer.backlogSince = now_;
        // With a budget of 1000 bytes, 1500 queued is tolerated for the grace time, while 2001
        // drops the peer at once. The 2ull makes the product 64 bits wide.
        if (queued > 2ull * lim.maxQueuedBytes || now_ - peer.backlogSince > lim.backlogGraceSeconds) {
            backlogged.emplace_back(id, queued);
        }
    }
    flushing_.clear();
    // Dropped after the loop, because leaving a room can affect other peers that are still waiting
    // for their turn in it.
    for (const auto& [id, queued] : backlogged) DropBacklogged(peers_.at(id), queued);
    transport_.Flush();
}

void RoomServerImpl::Shutdown() {
    for (auto& [id, peer] : peers_) Kick(peer, DisconnectReason::ServerShutdown, "server shutting down");
    // Pushes the goodbyes out now, without relying on another tick.
    transport_.Flush();
}

void RoomServerImpl::SendFrame(Peer& peer, std::span<const uint8_t> frame, Channel channel) {
    if (peer.closing) return;
    // Counted when queued, not when it leaves, so frames discarded later with the outbox are
    // included.
    ++stats_.messagesOut;
    peer.outbox.AddFrame(channel, frame);
    WillFlush(peer);
}

void RoomServerImpl::Fail(Peer& peer, MsgKind request, ErrorCode code, const std::string& text) {
    // Only the log line goes through LogText; the client gets the text as it is.
    LogRefusal(fmt::format("client {}: {} refused ({}): {}", peer.id, MsgKindName(request),
                           ErrorCodeName(code), LogText(text, 160)));
    OperationFailed f;
    f.request = request;
    f.code = code;
    f.text = text;
    Send(peer, f);
}

// A null result means the client has already been told, so the caller should just return.
Room* RoomServerImpl::RequireRoom(Peer& peer, MsgKind request) {
    if (!peer.room) Fail(peer, request, ErrorCode::NotInRoom, "not in a room");
    return peer.room;
}

Room* RoomServerImpl::RequireView(Peer& peer, MsgKind request, int32_t viewId) {
    Room* room = RequireRoom(peer, request);
    if (room && !room->objects.Exists(viewId)) {
        Fail(peer, request, ErrorCode::NoSuchView, fmt::format("no view {}", viewId));
        return nullptr;
    }
    // Null here too when the peer is in no room; RequireRoom has then sent the failure, and no
    // second one follows.
    return room;
}

Room* RoomServerImpl::FindRoom(const std::string& name) {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

RoomServerStats RoomServerImpl::stats() const {
    RoomServerStats s = stats_;
    s.clients = static_cast<uint32_t>(peers_.size());
    s.rooms = static_cast<uint32_t>(rooms_.size());
    s.cacheBytes = totalCacheBytes_;
    for (const auto& [id, peer] : peers_) {
        // Gathered by walking over all peers on each call, unlike the running counters copied
        // above.
        s.queuedBytes += peer.outbox.PendingBytes() + transport_.QueuedBytes(id);
    }
    return s;
}

RoomServerRates RoomServerImpl::SampleRates() {
    const RoomServerStats now = stats();
    RoomServerRates r;
    // now_ moves only in Tick, so a second call before the next tick finds an interval of 0; the
    // test below then leaves the rates unset instead of dividing by it.
    r.intervalSeconds = now_ - lastSample_.at;
    r.clients = now.clients;
    r.rooms = now.rooms;
    if (r.intervalSeconds > 0) {
        const double dt = r.intervalSeconds;
        r.messagesInPerSecond = static_cast<double>(now.messagesIn - lastSample_.totals.messagesIn) / dt;
        r.messagesOutPerSecond = static_cast<double>(now.messagesOut - lastSample_.totals.messagesOut) / dt;
        r.bytesInPerSecond = static_cast<double>(now.bytesIn - lastSample_.totals.bytesIn) / dt;
        r.bytesOutPerSecond = static_cast<double>(now.bytesOut - lastSample_.totals.bytesOut) / dt;
    }
    // Each call starts a new interval, so two independent callers would shorten each other's. The
    // first call covers the time since construction.
    lastSample_ = {now_, now};
    return r;
}

}  // namespace net
