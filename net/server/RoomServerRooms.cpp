// Lobby, room creation, joining and leaving.
#include <algorithm>
#include <cmath>
#include <random>

#include "net/server/LogText.h"
#include "net/server/RoomServerImpl.h"

namespace net {

// Moves clients between the lobby and rooms, and keeps lobby watchers supplied with the room list.
// A watcher gets the list in chunks, tracked by its cursor, and later changes through names marked
// in lobby_, which SendLobbyUpdates turns into rows. Creating, joining by name and joining at
// random each run their own checks, then meet in EnterRoom, which ends the lobby stay and replays
// the room's state. Leaving goes through LeaveCurrentRoom, which closes a room once its last
// member is gone. A peer is never a member of two rooms, because each way in refuses a peer whose
// room is set.
void RoomServerImpl::OnJoinLobby(Peer& peer) {
    if (peer.room) {
        Fail(peer, MsgKind::JoinLobby, ErrorCode::AlreadyInRoom, "leave the room first");
        return;
    }
    lobby_.Join(peer.id);
    StartListing(peer);
}

void RoomServerImpl::OnLeaveLobby(Peer& peer) {
    lobby_.Leave(peer.id);
    StopListing(peer);
}

void RoomServerImpl::StartListing(Peer& peer) {
    // A cursor that holds a value means rows are still to be sent; resetting it marks the list as
    // finished.
    peer.lobbyCursor = std::string();
    peer.lobbyFirstChunk = true;
    listing_.insert(peer.id);
    AppendLobbyChunk(peer);  // the first chunk at once, the rest as the queue drains
}

void RoomServerImpl::StopListing(Peer& peer) {
    peer.lobbyCursor.reset();
    listing_.erase(peer.id);
}

// Sends chunks to each watcher until its unsent and unacknowledged bytes reach lobbyQueueBytes.
// Finished watchers are gathered in done and erased afterwards, because erasing inside the loop
// would invalidate its iterator.
void RoomServerImpl::SendLobbyChunks() {
    std::vector<PeerId> done;
    for (PeerId id : listing_) {
        Peer& peer = peers_.at(id);
        while (peer.lobbyCursor && !peer.closing &&
               peer.outbox.PendingBytes() + transport_.QueuedBytes(id) < config_.lobbyQueueBytes) {
            AppendLobbyChunk(peer);
        }
        if (!peer.lobbyCursor || peer.closing) done.push_back(id);
    }
    for (PeerId id : done) listing_.erase(id);
}

void RoomServerImpl::AppendLobbyChunk(Peer& peer) {
    if (!peer.lobbyCursor) return;
    // Rows in name order from the cursor: a room made meanwhile behind the cursor reaches
    // the watcher as an update, like any other change.
    std::vector<uint8_t>& rows = scratch_;
    rows.clear();
    uint32_t count = 0;
    // The cursor is a name, not an iterator, so it survives rooms closing between chunks: if the
    // named room is gone, the next name in order is taken.
    auto it = rooms_.lower_bound(*peer.lobbyCursor);
    constexpr uint32_t kMaxRows = 1000;  // under the decoder's list limit
    for (; it != rooms_.end() && count < kMaxRows; ++it) {
        const Room& room = *it->second;
        if (!room.visible) continue;
        const size_t before = rows.size();
        ByteWriter w(rows);
        room.LobbyInfo().Write(w);
        // With a limit of 8000, a 200-byte row after 7900 bytes is cut off again and left for the
        // next chunk. A first row over the limit is still sent alone, or the list would never
        // advance.
        if (rows.size() > config_.lobbyChunkBytes && count > 0) {
            rows.resize(before);  // this row starts the next chunk
            break;
        }
        ++count;
    }
    uint8_t flags = 0;
    if (peer.lobbyFirstChunk) flags |= LobbyRoomList::kFirst;
    if (it == rooms_.end()) {
        flags |= LobbyRoomList::kLast;
        peer.lobbyCursor.reset();
    } else {
        // Points at the first room not yet handled, so the next chunk neither repeats nor skips a
        // row.
        peer.lobbyCursor = it->first;
    }
    peer.lobbyFirstChunk = false;
    std::vector<uint8_t> frame;
    const size_t start = BeginFrame(frame, MsgKind::LobbyRoomList);
    ByteWriter w(frame);
    w.WriteU8(flags);
    w.WriteVarU32(count);
    w.WriteRaw(rows);
    EndFrame(frame, start);
    SendFrame(peer, frame, Channel::Reliable);
}

// Takes one token from the peer's join bucket. Callers ask last, once the other checks have
// passed, so a request refused for those reasons uses up no token.
bool RoomServerImpl::AdmitJoin(Peer& peer, MsgKind request) {
    if (peer.joins.Take(1, now_)) return true;
    Fail(peer, request, ErrorCode::Throttled, "joining rooms too often; try again in a moment");
    return false;
}

bool RoomServerImpl::PropsFit(Peer& peer, MsgKind request, const Table& props,
                              const std::vector<std::string>& lobbyKeys) {
    const RoomLimits& lim = config_.roomLimits;
    if (props.size() > lim.maxProperties) {
        Fail(peer, request, ErrorCode::ServerLimit, "too many room properties");
        return false;
    }
    const size_t bytes = EncodedSize(props);
    if (bytes > lim.maxPropertyBytes) {
        Fail(peer, request, ErrorCode::ServerLimit,
             fmt::format("room properties of {} bytes, limit {}", bytes, lim.maxPropertyBytes));
        return false;
    }
    Table listed;
    for (const std::string& key : lobbyKeys) {
        auto it = props.find(key);
        if (it != props.end()) listed.emplace(key, it->second);
    }
    size_t listedBytes = EncodedSize(listed);
    // The key names count even when no property has that key, so a long list of unused keys cannot
    // slip past the limit.
    for (const std::string& key : lobbyKeys) listedBytes += key.size();
    if (listedBytes > lim.maxListedPropertyBytes) {
        Fail(peer, request, ErrorCode::ServerLimit,
             fmt::format("lobby-listed properties of {} bytes, limit {}", listedBytes,
                         lim.maxListedPropertyBytes));
        return false;
    }
    return true;
}

void RoomServerImpl::OnCreateRoom(Peer& peer, CreateRoom& m) {
    constexpr MsgKind op = MsgKind::CreateRoom;
    if (peer.room) return Fail(peer, op, ErrorCode::AlreadyInRoom, "already in a room");
    if (m.maxPlayers == 0) return Fail(peer, op, ErrorCode::BadRequest, "max players must be 1..255");
    if (rooms_.size() >= config_.maxRooms) return Fail(peer, op, ErrorCode::ServerLimit, "too many rooms");
    if (m.name.size() > config_.roomLimits.maxNameBytes) {
        return Fail(peer, op, ErrorCode::BadRequest,
                    fmt::format("room name over {} bytes", config_.roomLimits.maxNameBytes));
    }
    // Merged into a fresh table first, so PropsFit measures what the room will really store.
    Table props;
    MergeProps(props, m.props);  // drops null values
    if (!PropsFit(peer, op, props, m.lobbyKeys)) return;
    if (!AdmitJoin(peer, op)) return;
    if (m.name.empty()) {
        // Same shape as the names the game picks itself; retried on the rare clash.
        std::uniform_int_distribution<int> digits(0, 999998);
        // The seed mixes the room counter with the peer id, so successive creations start from
        // different numbers. The loop keeps drawing from the same generator until a name is free.
        std::mt19937 rng(static_cast<uint32_t>(roomsCreated_ * 2654435761u + peer.id));
        do {
            m.name = std::to_string(digits(rng));
        } while (FindRoom(m.name));
    }
    if (FindRoom(m.name)) {
        return Fail(peer, op, ErrorCode::NameTaken, fmt::format("a room named \"{}\" exists", m.name));
    }
    // The counter goes up with each room made and gives the creation order, which random joining
    // and the stream phase below both use.
    auto room = std::make_unique<Room>(m.name, roomsCreated_++);
    room->maxPlayers = m.maxPlayers;
    room->open = m.open;
    room->visible = m.visible;
    room->cleanupOnLeave = m.cleanupOnLeave;
    room->password = std::move(m.password);
    room->props = std::move(props);
    room->lobbyKeys = std::move(m.lobbyKeys);
    const double flush = config_.streamFlushSeconds;
    // With a 0.05 s cycle and a 0.005 s flush there are 10 slots, so the room with order 13 takes
    // slot 3 and sends at 0.015 s into the cycle. At least one slot is kept, since the modulo
    // below cannot take 0.
    const auto slots = static_cast<uint64_t>(std::max(1.0, std::floor(config_.streamCycleSeconds / flush)));
    room->streamPhaseSeconds = static_cast<double>(room->createdOrder() % slots) * flush;
    Room& ref = *room;
    rooms_.emplace(ref.name(), std::move(room));
    log_->info("room created {}", LogText(ref.name()));
    EnterRoom(peer, ref, true);
}

void RoomServerImpl::OnJoinRoom(Peer& peer, const JoinRoom& m) {
    constexpr MsgKind op = MsgKind::JoinRoom;
    if (peer.room) return Fail(peer, op, ErrorCode::AlreadyInRoom, "already in a room");
    Room* room = FindRoom(m.name);
    if (!room) return Fail(peer, op, ErrorCode::NoSuchRoom, fmt::format("no room named \"{}\"", m.name));
    if (!room->open) return Fail(peer, op, ErrorCode::RoomClosed, fmt::format("room \"{}\" is closed", m.name));
    if (room->IsFull()) return Fail(peer, op, ErrorCode::RoomFull, fmt::format("room \"{}\" is full", m.name));
    // Rooms without a password skip the check, so a wait earned by wrong guesses elsewhere does
    // not hold up joining them.
    if (!room->password.empty() && !CheckPassword(peer, *room, m.password)) return;
    if (!AdmitJoin(peer, op)) return;
    EnterRoom(peer, *room, false);
}

bool RoomServerImpl::CheckPassword(Peer& peer, Room& room, const std::string& given) {
    constexpr MsgKind op = MsgKind::JoinRoom;
    const ClientLimits& lim = config_.clientLimits;
    const RoomLimits& rl = config_.roomLimits;
    // Comes before the comparison, so even the right password is refused during the wait, and the
    // reply does not reveal whether it was right.
    if (now_ < peer.passwordWaitUntil) {
        Fail(peer, op, ErrorCode::Throttled,
             fmt::format("wait {:.1f} s before another password", peer.passwordWaitUntil - now_));
        return false;
    }
    if (SameSecret(room.password, given)) return true;

    // With the default limits the waits run 0.5, 1, 2, 4 seconds and so on; the seventh would be
    // 32 and is held at 30. The tenth wrong guess disconnects the peer.
    ++peer.passwordStrikes;
    room.AddPasswordStrike(now_, rl.passwordStrikeDecayPerSecond);
    if (peer.passwordStrikes >= lim.passwordLockoutStrikes) {
        Kick(peer, DisconnectReason::PasswordLockout, "too many wrong passwords");
        return false;
    }
    // The client's own wait doubles with each wrong guess; a room many have guessed at
    // makes everyone who guessed wrong there wait longer too.
    double wait = std::min(lim.passwordMaxDelaySeconds,
                           lim.passwordDelaySeconds * std::exp2(peer.passwordStrikes - 1.0));
    const double strikes = room.PasswordStrikes(now_, rl.passwordStrikeDecayPerSecond);
    // With 20 free strikes, a room at 40 gives over = 1 and a delay of 0.25 * 2 = 0.5 s; the
    // longer of the two waits counts. Zero free strikes turns the room's delay off and avoids a
    // division by zero.
    if (strikes > rl.passwordFreeStrikes && rl.passwordFreeStrikes > 0) {
        const double over = (strikes - rl.passwordFreeStrikes) / rl.passwordFreeStrikes;
        wait = std::max(wait, std::min(rl.passwordMaxDelaySeconds, rl.passwordDelaySeconds * std::exp2(over)));
    }
    peer.passwordWaitUntil = now_ + wait;
    Fail(peer, op, ErrorCode::WrongPassword, "wrong password");
    return false;
}

void RoomServerImpl::OnJoinRandomRoom(Peer& peer, const JoinRandomRoom& m) {
    constexpr MsgKind op = MsgKind::JoinRandomRoom;
    if (peer.room) return Fail(peer, op, ErrorCode::AlreadyInRoom, "already in a room");
    // The oldest matching room first, so players gather instead of spreading thin.
    Room* best = nullptr;
    for (const auto& [name, room] : rooms_) {
        // Rooms with a password are passed over, as a random join has none to offer.
        if (!room->open || !room->visible || room->IsFull() || !room->password.empty()) continue;
        if (m.expectedMaxPlayers != 0 && room->maxPlayers != m.expectedMaxPlayers) continue;
        if (!room->PropsMatch(m.expectedProps)) continue;
        if (!best || room->createdOrder() < best->createdOrder()) best = room.get();
    }
    if (!best) return Fail(peer, op, ErrorCode::NoMatchFound, "no matching room");
    if (!AdmitJoin(peer, op)) return;
    EnterRoom(peer, *best, false);
}

void RoomServerImpl::OnLeaveRoom(Peer& peer) {
    if (!RequireRoom(peer, MsgKind::LeaveRoom)) return;
    LeaveCurrentRoom(peer);
    Send(peer, LeftRoom{});
}

// Expects a peer that is in no room and has passed the join checks. The joiner gets JoinedRoom
// before anything else about the room, so it knows its actor number and the players before views
// and calls refer to them.
void RoomServerImpl::EnterRoom(Peer& peer, Room& room, bool created) {
    lobby_.Leave(peer.id);
    StopListing(peer);
    // Done before the messages are built, so the player list and the master sent below already
    // take the joiner into account.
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
    StreamSchedule schedule;
    schedule.flushSeconds = config_.streamFlushSeconds;
    // The announced cycle is never shorter than one flush, matching the single slot used for such
    // a configuration when the room was created.
    schedule.cycleSeconds = std::max(config_.streamCycleSeconds, config_.streamFlushSeconds);
    schedule.phaseSeconds = room.streamPhaseSeconds;
    Send(peer, schedule);

    // Scene views that someone took over, then the spawns and buffered calls in order.
    for (const auto& [viewId, owner] : room.objects.sceneOwners()) {
        OwnerChanged oc;
        oc.sender = 0;
        oc.viewIds = {viewId};
        oc.owner = owner;
        Send(peer, oc);
    }
    std::vector<uint8_t>& frame = scratch_;
    for (const RoomCache::Item& item : room.cache.items()) {
        frame.clear();
        // The owner is looked up at replay time, so a joiner sees who holds an object now and not
        // who held it at the spawn. The buffer is reused for each item.
        RoomCache::AppendReplay(item, room.objects.OwnerOf(item.viewId), frame);
        SendFrame(peer, frame, Channel::Reliable);
    }
    lobby_.MarkChanged(room.name());
}

// Does nothing for a peer in no room. The members hear of the departure first, then of the objects
// released, then of a new master.
void RoomServerImpl::LeaveCurrentRoom(Peer& peer) {
    Room* room = peer.room;
    if (!room) return;
    const int32_t actor = peer.actor;
    const int32_t oldMaster = room->master();
    // Removal comes before the broadcasts, so the leaver gets none of them and HasActor no longer
    // finds it when objects are handed back.
    room->RemoveMember(actor);
    peer.room = nullptr;
    peer.actor = 0;
    if (room->playerCount() == 0) {
        // Destroys the room, so the pointer must not be used after this call.
        CloseRoom(*room);
        return;
    }
    Broadcast(*room, PlayerLeft{actor});
    ReleaseObjectsOf(*room, actor);
    if (room->master() != oldMaster) {
        // The new master takes over streaming these views, and its samples should not be judged
        // older against the previous master's numbers.
        room->objects.ForgetRoomControlledSequences();
        Broadcast(*room, MasterChanged{room->master()});
    }
    lobby_.MarkChanged(room->name());
}

void RoomServerImpl::CloseRoom(Room& room) {
    // A copy is needed, because the erase at the end destroys the room along with its own name.
    const std::string name = room.name();
    log_->info("room closed {}", LogText(name));
    // The room's cached bytes leave the server total here, while the cache can still be asked for
    // its size.
    FreeCache(room.cache.bytes());
    if (room.listedInLobby || room.visible) lobby_.MarkChanged(name);
    rooms_.erase(name);
}

void RoomServerImpl::SendLobbyUpdates() {
    for (const std::string& name : lobby_.TakeChanged()) {
        // Looked up by name at sending time, so several changes since the last update are covered
        // by the room's current state, and a closed room comes back null.
        Room* room = FindRoom(name);
        LobbyRoomUpdate update;
        if (room && room->visible) {
            update.room = room->LobbyInfo();
            room->listedInLobby = true;
        } else {
            // Gone or hidden: tell the lobby once, with max 0, if it was shown before.
            if (room) {
                // A room that was hidden from the start has never been shown, so the watchers are
                // told nothing about it.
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
