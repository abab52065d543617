// Networked spawn and destroy, ownership, and what a leaving player does to the objects.
#include <algorithm>
#include <set>

#include "net/server/RoomServerImpl.h"

namespace net {

// Spawns and destroys networked objects, hands their views between players and decides what
// happens to them when a player leaves. Requests are checked against the peer's room first, and a
// refusal ends in Fail without changing the room. Accepted changes go to room.objects, are
// broadcast, and for spawns and destroys also change room.cache, from which later joiners are
// brought up to date. The cache total of the whole server must move with each room's cache, so
// CacheHasRoom comes before AddToCache, and removals go through FreeCache.
void RoomServerImpl::OnSpawn(Peer& peer, const Spawn& m) {
    constexpr MsgKind op = MsgKind::Spawn;
    Room* room = RequireRoom(peer, op);
    if (!room) return;
    if (m.viewIds.empty() || m.viewIds.size() > config_.roomLimits.maxViewsPerSpawn) {
        return Fail(peer, op, ErrorCode::BadRequest,
                    fmt::format("a spawn needs 1..{} view ids", config_.roomLimits.maxViewsPerSpawn));
    }
    if (m.templateName.empty()) return Fail(peer, op, ErrorCode::BadRequest, "no template name");
    if (m.roomObject && peer.actor != room->master()) {
        return Fail(peer, op, ErrorCode::NotAllowed, "only the master spawns room objects");
    }
    // Catches an id listed twice in one request: with ids 5 and 5, neither is in use yet, but the
    // second insert into this set fails.
    std::set<int32_t> seen;
    for (int32_t id : m.viewIds) {
        // Clients pick the ids themselves; keeping each actor to its own range stops two clients
        // from choosing the same one at the same moment.
        if (!RoomObjects::InActorRange(peer.actor, id)) {
            return Fail(peer, op, ErrorCode::BadRequest,
                        fmt::format("view id {} is outside actor {}'s range", id, peer.actor));
        }
        if (room->objects.IsInUse(id) || !seen.insert(id).second) {
            return Fail(peer, op, ErrorCode::BadRequest, fmt::format("view id {} is in use", id));
        }
    }
    Spawned s;
    s.creator = peer.actor;
    s.owner = m.roomObject ? 0 : peer.actor;
    s.templateName = m.templateName;
    s.viewIds = m.viewIds;
    s.position = m.position;
    s.rotation = m.rotation;
    s.data = m.data;
    s.roomObject = m.roomObject;
    RoomCache::Item item = RoomCache::SpawnItem(s);
    // Encoded before the object is added, because the size is needed here. A full cache refuses
    // the spawn while nothing has been stored or sent.
    if (!CacheHasRoom(peer, op, *room, item.bytes.size())) return;
    room->objects.Add({s.viewIds, s.creator, s.owner, s.roomObject});
    Broadcast(*room, s, peer.id);
    AddToCache(*room, std::move(item));
}

// Checks the item count, the room's bytes and the server's bytes, in that order, and answers the
// client itself on failure. It reserves nothing, so AddToCache must follow before anything else is
// cached.
bool RoomServerImpl::CacheHasRoom(Peer& peer, MsgKind request, Room& room, size_t bytes) {
    const RoomLimits& lim = config_.roomLimits;
    if (room.cache.size() >= lim.maxCachedItems) {
        Fail(peer, request, ErrorCode::ServerLimit, fmt::format("room cache full ({} items)", lim.maxCachedItems));
        return false;
    }
    // An exact fit passes: with a limit of 1000 and 900 bytes held, 100 more are accepted and 101
    // refused.
    if (room.cache.bytes() + bytes > lim.maxCacheBytes) {
        Fail(peer, request, ErrorCode::ServerLimit,
             fmt::format("room cache full ({} of {} bytes)", room.cache.bytes(), lim.maxCacheBytes));
        return false;
    }
    if (totalCacheBytes_ + bytes > config_.maxTotalCacheBytes) {
        Fail(peer, request, ErrorCode::ServerLimit, "server cache full");
        return false;
    }
    return true;
}

void RoomServerImpl::AddToCache(Room& room, RoomCache::Item item) {
    // The size is read before the move on the next line, which may leave item.bytes empty.
    totalCacheBytes_ += item.bytes.size();
    room.cache.Add(std::move(item));
}

void RoomServerImpl::OnDestroy(Peer& peer, const Destroy& m) {
    constexpr MsgKind op = MsgKind::Destroy;
    Room* room = RequireRoom(peer, op);
    if (!room) return;
    NetObject* obj = room->objects.FindObject(m.viewId);
    if (!obj) return Fail(peer, op, ErrorCode::NoSuchView, fmt::format("no spawned view {}", m.viewId));
    // The owner may destroy its object, and the master may destroy a room object even while
    // another actor owns it.
    const bool allowed = obj->owner == peer.actor || (obj->roomObject && peer.actor == room->master());
    if (!allowed) {
        return Fail(peer, op, ErrorCode::NotAllowed,
                    fmt::format("view {} belongs to actor {}", m.viewId, obj->owner));
    }
    DestroyObject(*room, m.viewId, peer.actor, peer.id);
}

// Removes the object with all its views, gives its cached bytes back to the server total and tells
// the members, except skip. An id that matches no object changes nothing and sends nothing.
void RoomServerImpl::DestroyObject(Room& room, int32_t viewId, int32_t sender, PeerId skip) {
    const NetObject removed = room.objects.Remove(viewId);
    if (removed.viewIds.empty()) return;
    FreeCache(room.cache.RemoveObject(removed.viewIds));
    Broadcast(room, Destroyed{sender, removed.viewIds.front()}, skip);
}

void RoomServerImpl::OnRequestOwnership(Peer& peer, const RequestOwnership& m) {
    constexpr MsgKind op = MsgKind::RequestOwnership;
    Room* room = RequireView(peer, op, m.viewId);
    if (!room) return;
    // Owner 0 means the room holds the view, so the request then goes to the master. Nothing
    // changes hands here; the holder has to answer with a transfer.
    const int32_t owner = room->objects.OwnerOf(m.viewId);
    const PeerId to = room->PeerOf(owner != 0 ? owner : room->master());
    if (to != 0) Send(peers_.at(to), OwnershipRequested{peer.actor, m.viewId});
}

void RoomServerImpl::OnTransferOwnership(Peer& peer, const TransferOwnership& m) {
    constexpr MsgKind op = MsgKind::TransferOwnership;
    Room* room = RequireView(peer, op, m.viewId);
    if (!room) return;
    const int32_t owner = room->objects.OwnerOf(m.viewId);
    const bool roomControlled = room->objects.IsRoomControlled(m.viewId);
    const bool isMaster = peer.actor == room->master();
    if (!(owner == peer.actor || (roomControlled && isMaster))) {
        return Fail(peer, op, ErrorCode::NotAllowed,
                    fmt::format("view {} is not yours to give", m.viewId));
    }
    // Giving to 0 returns a view to the room and needs a room-controlled view; any other new owner
    // must be an actor in this room.
    if (m.newOwner == 0 ? !roomControlled : !room->HasActor(m.newOwner)) {
        return Fail(peer, op, ErrorCode::NoSuchPlayer,
                    fmt::format("cannot give view {} to actor {}", m.viewId, m.newOwner));
    }
    OwnerChanged changed;
    changed.sender = peer.actor;
    changed.viewIds = room->objects.SetOwner(m.viewId, m.newOwner);
    changed.owner = m.newOwner;
    // Nobody is skipped, so the giver also learns of the change from this message.
    Broadcast(*room, changed);
}

void RoomServerImpl::ReleaseObjectsOf(Room& room, int32_t actor) {
    if (room.cleanupOnLeave) {
        // The ids are collected first, since DestroyObject removes entries from the container
        // being walked.
        std::vector<int32_t> doomed;
        for (const auto& [first, obj] : room.objects.objects()) {
            if (obj.creator == actor && !obj.roomObject) doomed.push_back(first);
        }
        for (int32_t first : doomed) DestroyObject(room, first, actor, 0);
        FreeCache(room.cache.RemoveCallsFrom(actor));
    }
    // What the player held but did not take with it goes back to its creator, or the room.
    std::vector<std::pair<int32_t, int32_t>> handBack;  // view id, new owner
    for (const auto& [first, obj] : room.objects.objects()) {
        if (obj.owner != actor) continue;
        // With clean-up off, the leaver's own creations have no other creator to return to and go
        // to the room, as owner 0.
        const bool creatorHere = !obj.roomObject && obj.creator != actor && room.HasActor(obj.creator);
        handBack.emplace_back(first, creatorHere ? obj.creator : 0);
    }
    for (const auto& [viewId, owner] : room.objects.sceneOwners()) {
        if (owner == actor) handBack.emplace_back(viewId, 0);
    }
    for (const auto& [viewId, newOwner] : handBack) {
        OwnerChanged changed;
        changed.sender = 0;
        changed.viewIds = room.objects.SetOwner(viewId, newOwner);
        changed.owner = newOwner;
        Broadcast(room, changed);
    }
}

}  // namespace net
