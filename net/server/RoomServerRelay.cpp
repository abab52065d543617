// Remote calls, room events and state streams: relayed with the sender stamped on.
#include "net/server/RoomServerImpl.h"

namespace net {

// Relays calls, events and stream samples to the members of the sender's room, with the sender's
// actor number taken from the server's own state. Calls and events go out on the reliable channel
// at once, while samples wait in each receiver's outbox for the next flush. Buffered calls are
// also kept in the room cache for later joiners.
void RoomServerImpl::OnRpc(Peer& peer, const Rpc& m) {
    constexpr MsgKind op = MsgKind::Rpc;
    Room* room = RequireView(peer, op, m.viewId);
    if (!room) return;
    RemoteCall call;
    call.sender = peer.actor;
    call.viewId = m.viewId;
    call.method = m.method;
    call.args = m.args;
    std::vector<uint8_t> frame = EncodeDatagram(call);

    auto toActor = [&](int32_t actor) {
        const PeerId id = room->PeerOf(actor);
        if (id != 0) SendFrame(peers_.at(id), frame, Channel::Reliable);
    };
    switch (m.target) {
        // A master that targets the master gets its own call back, unlike with All and Others,
        // where the sender is skipped.
        case RpcTarget::MasterClient: toActor(room->master()); return;
        case RpcTarget::Player:
            if (!room->HasActor(m.targetActor)) {
                return Fail(peer, op, ErrorCode::NoSuchPlayer, fmt::format("no actor {}", m.targetActor));
            }
            toActor(m.targetActor);
            return;
        case RpcTarget::AllBuffered:
        case RpcTarget::OthersBuffered:
            // Checked before anyone receives the call, so a refused buffered call does not run for
            // present players while later joiners miss it.
            if (!CacheHasRoom(peer, op, *room, frame.size())) return;
            break;
        case RpcTarget::All:
        case RpcTarget::Others: break;
    }
    // All and Others relay alike: the sender of an All call has run it already.
    for (const auto& [actor, id] : room->members()) {
        if (id != peer.id) SendFrame(peers_.at(id), frame, Channel::Reliable);
    }
    if (m.target == RpcTarget::AllBuffered || m.target == RpcTarget::OthersBuffered) {
        // The frame is moved only after the last send, as the loop above still reads it.
        AddToCache(*room, RoomCache::CallItem(peer.actor, m.viewId, std::move(frame)));
    }
}

void RoomServerImpl::OnRaiseEvent(Peer& peer, const RaiseEvent& m) {
    Room* room = RequireRoom(peer, MsgKind::RaiseEvent);
    if (!room) return;
    Broadcast(*room, RoomEvent{peer.actor, m.code, m.payload});
}

// Drops are logged and not answered with Fail. The sequence check comes last, so a sample from a
// peer that may not write the view cannot affect the numbers kept for its writer.
void RoomServerImpl::OnStreamSample(Peer& peer, const StreamSampleView& m) {
    Room* room = peer.room;
    if (m.payload.size() > config_.clientLimits.maxStreamSampleBytes) {
        return LogDroppedSample(peer, m.viewId, "payload over the sample limit");
    }
    if (!room) return LogDroppedSample(peer, m.viewId, "not in a room");
    const std::optional<int32_t> owner = room->objects.OwnerIfExists(m.viewId);
    if (!owner) return LogDroppedSample(peer, m.viewId, "no such view");
    const int32_t writer = *owner != 0 ? *owner : room->master();
    if (peer.actor != writer) return LogDroppedSample(peer, m.viewId, "sender is not the owner");
    if (!room->objects.AcceptSequence(m.viewId, m.seq)) return LogDroppedSample(peer, m.viewId, "older sample");
    StreamBatchWriter::EncodeItem(m.viewId, m.payload, scratch_);  // once, for every receiver
    for (const PeerId id : room->memberPeers()) {
        if (id == peer.id) continue;
        Peer& to = peers_.at(id);
        to.outbox.AddStreamItem(scratch_);
        WillFlush(to);
    }
    stats_.messagesOut += room->playerCount() - 1;
}

// If 30 samples are dropped within a second, the first is logged as 1, and the other 29 are
// reported with the next drop after that second, as 30.
void RoomServerImpl::LogDroppedSample(Peer& peer, int32_t viewId, const char* why) {
    ++stats_.droppedMessages;
    ++peer.droppedSinceLog;
    // A client that lost ownership keeps streaming for a moment; one line a second is enough.
    if (now_ < peer.nextDropLogAt) return;
    LogRefusal(fmt::format("client {}: stream sample for view {} dropped ({}); {} dropped since last line",
                           peer.id, viewId, why, peer.droppedSinceLog));
    peer.droppedSinceLog = 0;
    peer.nextDropLogAt = now_ + 1.0;
}

}  // namespace net
