// Lobby, room creation, joining and leaving.
#include <random>

#include "net/server/RoomServerImpl.h"

namespace net {

void RoomServerImpl::OnJoinLobby(Peer& peer) {
    if (peer.room) {
        Fail(peer, MsgKind::JoinLobby, ErrorCode::AlreadyInRoom, "leave the room first");
        return;
    }
    lobby_.Join(peer.id);
    LobbyRoomList list;
    for (const auto& [name, room] : rooms_) {
        if (room->visible) list.rooms.push_back(room->LobbyInfo());
    }
    Send(peer, list);
}

void RoomServerImpl::OnLeaveLobby(Peer& peer) { lobby_.Leave(peer.id); }

void RoomServerImpl::OnCreateRoom(Peer& peer, CreateRoom& m) {
    constexpr MsgKind op = MsgKind::CreateRoom;
    if (peer.room) return Fail(peer, op, ErrorCode::AlreadyInRoom, "already in a room");
    if (m.maxPlayers == 0) return Fail(peer, op, ErrorCode::BadRequest, "max players must be 1..255");
    if (rooms_.size() >= config_.maxRooms) return Fail(peer, op, ErrorCode::ServerLimit, "too many rooms");
    if (m.props.size() > config_.roomLimits.maxProperties) {
        return Fail(peer, op, ErrorCode::ServerLimit, "too many room properties");
    }
    if (m.name.empty()) {
        // Same shape as the names the game picks itself; retried on the rare clash.
        std::uniform_int_distribution<int> digits(0, 999998);
        std::mt19937 rng(static_cast<uint32_t>(roomsCreated_ * 2654435761u + peer.id));
        do {
            m.name = std::to_string(digits(rng));
        } while (FindRoom(m.name));
    }
    if (FindRoom(m.name)) {
        return Fail(peer, op, ErrorCode::NameTaken, fmt::format("a room named \"{}\" exists", m.name));
    }
    auto room = std::make_unique<Room>(m.name, roomsCreated_++);
    room->maxPlayers = m.maxPlayers;
    room->open = m.open;
    room->visible = m.visible;
    room->cleanupOnLeave = m.cleanupOnLeave;
    room->password = std::move(m.password);
    MergeProps(room->props, m.props);  // drops null values
    room->lobbyKeys = std::move(m.lobbyKeys);
    Room& ref = *room;
    rooms_.emplace(ref.name(), std::move(room));
    log_->info("room created {}", ref.name());
    EnterRoom(peer, ref, true);
}

void RoomServerImpl::OnJoinRoom(Peer& peer, const JoinRoom& m) {
    constexpr MsgKind op = MsgKind::JoinRoom;
    if (peer.room) return Fail(peer, op, ErrorCode::AlreadyInRoom, "already in a room");
    Room* room = FindRoom(m.name);
    if (!room) return Fail(peer, op, ErrorCode::NoSuchRoom, fmt::format("no room named \"{}\"", m.name));
    if (!room->open) return Fail(peer, op, ErrorCode::RoomClosed, fmt::format("room \"{}\" is closed", m.name));
    if (room->IsFull()) return Fail(peer, op, ErrorCode::RoomFull, fmt::format("room \"{}\" is full", m.name));
    if (!room->password.empty() && m.password != room->password) {
        return Fail(peer, op, ErrorCode::WrongPassword, "wrong password");
    }
    EnterRoom(peer, *room, false);
}

void RoomServerImpl::OnJoinRandomRoom(Peer& peer, const JoinRandomRoom& m) {
    constexpr MsgKind op = MsgKind::JoinRandomRoom;
    if (peer.room) return Fail(peer, op, ErrorCode::AlreadyInRoom, "already in a room");
    // The oldest matching room first, so players gather instead of spreading thin.
    Room* best = nullptr;
    for (const auto& [name, room] : rooms_) {
        if (!room->open || !room->visible || room->IsFull() || !room->password.empty()) continue;
        if (m.expectedMaxPlayers != 0 && room->maxPlayers != m.expectedMaxPlayers) continue;
        if (!room->PropsMatch(m.expectedProps)) continue;
        if (!best || room->createdOrder() < best->createdOrder()) best = room.get();
    }
    if (!best) return Fail(peer, op, ErrorCode::NoMatchFound, "no matching room");
    EnterRoom(peer, *best, false);
}

void RoomServerImpl::OnLeaveRoom(Peer& peer) {
    if (!RequireRoom(peer, MsgKind::LeaveRoom)) return;
    LeaveCurrentRoom(peer);
    Send(peer, LeftRoom{});
}

void RoomServerImpl::EnterRoom(Peer& peer, Room& room, bool created) {
    lobby_.Leave(peer.id);
    const int32_t actor = room.AddMember(peer.id);
    peer.room = &room;
    peer.actor = actor;

    PlayerEntered entered;
    entered.player = {actor, peer.nickName};
    Broadcast(room, entered, peer.id);

    JoinedRoom j;
    j.name = room.name();
    j.maxPlayers = room.maxPlayers;
    j.open = room.open;
    j.visible = room.visible;
    j.hasPassword = !room.password.empty();
    j.cleanupOnLeave = room.cleanupOnLeave;
    j.created = created;
    j.props = room.props;
    j.lobbyKeys = room.lobbyKeys;
    for (const auto& [a, peerId] : room.members()) j.players.push_back({a, peers_.at(peerId).nickName});
    j.selfActor = actor;
    j.masterActor = room.master();
    Send(peer, j);

    // Scene views that someone took over, then the spawns and buffered calls in order.
    for (const auto& [viewId, owner] : room.objects.sceneOwners()) {
        OwnerChanged oc;
        oc.sender = 0;
        oc.viewIds = {viewId};
        oc.owner = owner;
        Send(peer, oc);
    }
    for (const RoomCache::Item& item : room.cache.items()) {
        if (item.kind == RoomCache::Item::Kind::Call) {
            SendFrame(peer, item.frame, Channel::Reliable);
            continue;
        }
        Spawned s = item.spawn;
        s.owner = room.objects.OwnerOf(item.viewId);
        Send(peer, s);
    }
    lobby_.MarkChanged(room.name());
}

void RoomServerImpl::LeaveCurrentRoom(Peer& peer) {
    Room* room = peer.room;
    if (!room) return;
    const int32_t actor = peer.actor;
    const int32_t oldMaster = room->master();
    room->RemoveMember(actor);
    peer.room = nullptr;
    peer.actor = 0;
    if (room->playerCount() == 0) {
        CloseRoom(*room);
        return;
    }
    Broadcast(*room, PlayerLeft{actor});
    ReleaseObjectsOf(*room, actor);
    if (room->master() != oldMaster) {
        room->objects.ForgetRoomControlledSequences();
        Broadcast(*room, MasterChanged{room->master()});
    }
    lobby_.MarkChanged(room->name());
}

void RoomServerImpl::CloseRoom(Room& room) {
    const std::string name = room.name();
    log_->info("room closed {}", name);
    if (room.listedInLobby || room.visible) lobby_.MarkChanged(name);
    rooms_.erase(name);
}

void RoomServerImpl::SendLobbyUpdates() {
    for (const std::string& name : lobby_.TakeChanged()) {
        Room* room = FindRoom(name);
        LobbyRoomUpdate update;
        if (room && room->visible) {
            update.room = room->LobbyInfo();
            room->listedInLobby = true;
        } else {
            // Gone or hidden: tell the lobby once, with max 0, if it was shown before.
            if (room) {
                if (!room->listedInLobby) continue;
                room->listedInLobby = false;
            }
            update.room.name = name;
            update.room.maxPlayers = 0;
        }
        const std::vector<uint8_t> frame = EncodeDatagram(update);
        for (PeerId id : lobby_.members()) SendFrame(peers_.at(id), frame, Channel::Reliable);
    }
}

}  // namespace net
