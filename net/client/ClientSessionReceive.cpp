// What the server sent: datagrams taken apart, each message checked, then the session's
// state updated and the listener told.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "net/client/ClientSession.h"

namespace net {

// A message that fails to decode is logged under its M::kName and reported as false. Callers must
// then leave `out` alone, since it may be only partly filled, and change no session state.
template <class M>
bool ClientSession::Decode(std::span<const uint8_t> body, M& out) {
    const DecodeStatus status = DecodeMessage(body, out, config_.codecLimits);
    if (!status.ok()) Warn(fmt::format("dropped {} from the server: {}", M::kName, status.Describe()));
    return status.ok();
}

// Messages are handled one by one in wire order. The transport is checked again before each, so
// once it is gone the remaining messages stay unread. A framing error loses only what follows it,
// because the earlier messages have already taken effect.
void ClientSession::HandleDatagram(const TransportEvent& event) {
    DatagramReader reader(event.data, DatagramReader::Direction::ToClient);
    FramedMessage message;
    while (transport_ && reader.Next(message)) {
        if (message.kind == MsgKind::StreamBatch) {
            HandleStreamBatch(message.body);
            break;  // it runs to the end of the datagram
        }
        HandleMessage(message);
        // Asked after every message because the handler's callback may just have made the
        // predicate true, for instance by starting a scene load.
        if (Holding()) {
            // The rest of this datagram waits at the head of the queue.
            const auto* rest = message.body.data() + message.body.size();
            const auto* end = event.data.data() + event.data.size();
            // If the message was the last one, `rest` equals `end` and nothing is queued.
            if (rest < end) {
                TransportEvent tail;
                tail.type = TransportEvent::Type::Data;
                tail.channel = event.channel;
                tail.data.assign(rest, end);
                // The bytes are copied because the tail must outlive this event. Pushing to the
                // front keeps them ahead of later arrivals, and passing on arrivedAt_ means a pong
                // in the tail is still timed from when it really came.
                held_.push_front({std::move(tail), arrivedAt_});
            }
            return;
        }
    }
    if (!reader.ok()) Warn("dropped the rest of a datagram from the server: " + reader.status().Describe());
}

// Samples outside a room are dropped without a warning. Items read before a malformed one have
// already reached the listener.
void ClientSession::HandleStreamBatch(std::span<const uint8_t> body) {
    if (!inRoom_) return;
    StreamBatchReader reader(body, config_.codecLimits);
    StreamBatchItem item;
    while (reader.Next(item)) listener_->OnStreamSample(item.viewId, item.payload);
    if (!reader.status().ok()) Warn("dropped the rest of a stream batch: " + reader.status().Describe());
}

// The state, ids and clock are set before OnConnected, so the callback already sees a connected
// session.
void ClientSession::HandleWelcome(const Welcome& m) {
    state_ = State::Connected;
    welcomed_ = true;
    connectionId_ = m.connectionId;
    serverVersion_ = m.serverVersion;
    clock_.OnWelcome(m.serverTime, arrivedAt_);
    pingsSent_ = 0;
    nextPingSeconds_ = 0;  // the first ping goes with the next flush
    listener_->OnConnected();
}

// ClearRoom must come first: it drops leftovers of an earlier room, but also resets inRoom_ and
// the stream schedule. Everything is filled in before OnJoinedRoom, so the callback can read the
// complete room.
void ClientSession::HandleJoinedRoom(const JoinedRoom& m) {
    ClearRoom();
    inRoom_ = true;
    joining_ = false;
    inLobby_ = false;  // the server takes a room member out of the lobby
    lobbyRequested_ = false;
    lobbyRooms_.clear();
    lobbyListing_ = false;
    room_.name = m.name;
    room_.maxPlayers = m.maxPlayers;
    room_.open = m.open;
    room_.visible = m.visible;
    room_.hasPassword = m.hasPassword;
    room_.cleanupOnLeave = m.cleanupOnLeave;
    room_.props = m.props;
    room_.lobbyKeys = m.lobbyKeys;
    for (const PlayerInfo& p : m.players) room_.players[p.actor] = p;
    room_.selfActor = m.selfActor;
    room_.masterActor = m.masterActor;
    listener_->OnJoinedRoom();
}

// Resets silently; a caller that needs the listener to know must tell it. With the schedule gone,
// NextStreamSendTime returns its input unchanged.
void ClientSession::ClearRoom() {
    inRoom_ = false;
    joining_ = false;
    room_ = RoomState{};
    streamSchedule_.reset();
}

// Example with phase 0, cycle 0.1, flush 0.02 and interval 0.1: the period is 0.1 and the lead
// 0.01. At server time 5.03, k = ceil(5.04 / 0.1) = 51, the point is 5.1 - 0.01 = 5.09, and the
// result is `localSeconds` + 0.06.
double ClientSession::NextStreamSendTime(double localSeconds, double intervalSeconds) const {
    if (!streamSchedule_ || !clock_.synced() || intervalSeconds <= 0) return localSeconds;
    const StreamSchedule& s = *streamSchedule_;
    // The room's points come every cycle; a slower sender uses every n-th, a faster one
    // splits the cycle, all on the same server-time grid so roommates pick the same points.
    double period = s.cycleSeconds;
    if (intervalSeconds >= s.cycleSeconds) {
        // The ratio is at least 1 here, so it never rounds to a zero period. With a cycle of 0.1,
        // an interval of 0.23 becomes 2 cycles, or 0.2.
        period = std::round(intervalSeconds / s.cycleSeconds) * s.cycleSeconds;
    } else {
        // With a cycle of 0.1 and a flush of 0.02, an interval of 0.03 splits the cycle in 3,
        // about 0.033. An interval of 0.01 would give 0.01 and is raised to 0.02, as sending
        // faster than the room flushes gains nothing.
        period = std::max(s.flushSeconds, s.cycleSeconds / std::round(s.cycleSeconds / intervalSeconds));
    }
    const double lead = s.flushSeconds / 2;  // arrive in the flush window before the point
    const double server = clock_.ServerTime(localSeconds);
    // Rounding up keeps the point from lying in the past. A time exactly on a point yields that
    // same point, so a caller that wants the following one must ask from a later time.
    const double k = std::ceil((server - s.phaseSeconds + lead) / period);
    const double point = s.phaseSeconds + k * period - lead;
    return localSeconds + (point - server);
}

// Each known kind is decoded first and ignored if that fails. Session state is updated before the
// listener is called, so callbacks read the new state.
void ClientSession::HandleMessage(const FramedMessage& message) {
    const auto body = message.body;
    switch (message.kind) {
        case MsgKind::Welcome: {
            Welcome m;
            if (Decode(body, m)) HandleWelcome(m);
            break;
        }
        case MsgKind::Goodbye: {
            Goodbye m;
            // Only stored at this point; the state stays as it is and the listener is not told.
            if (Decode(body, m)) goodbye_ = m;
            break;
        }
        case MsgKind::Pong: {
            Pong m;
            if (Decode(body, m)) clock_.OnPong(m.clientTime, m.serverTime, arrivedAt_);
            break;
        }
        case MsgKind::LobbyRoomList: {
            // The list comes in chunks; the listener hears of it once it is whole. Updates
            // that come between chunks apply to what has arrived so far.
            LobbyRoomList m;
            if (!Decode(body, m)) break;
            if (m.first()) {
                lobbyRooms_.clear();
                lobbyListing_ = true;
            } else if (!lobbyListing_) {
                // Joining a room clears lobbyListing_, so late chunks end here and do not refill
                // the emptied list.
                break;  // the rest of a list we no longer wait for
            }
            for (RoomInfo& r : m.rooms) lobbyRooms_[r.name] = std::move(r);
            if (!m.last()) break;
            lobbyListing_ = false;
            // Only the list that brings the client into the lobby raises OnJoinedLobby; a later
            // full list raises just OnRoomListChanged.
            const bool first = !inLobby_;
            inLobby_ = true;
            if (first) listener_->OnJoinedLobby();
            listener_->OnRoomListChanged();
            break;
        }
        case MsgKind::LobbyRoomUpdate: {
            LobbyRoomUpdate m;
            if (!Decode(body, m) || (!inLobby_ && !lobbyListing_)) break;
            // A maxPlayers of 0 marks a room that is gone. Erasing a name that is not listed does
            // nothing.
            if (m.room.maxPlayers == 0) lobbyRooms_.erase(m.room.name);
            else lobbyRooms_[m.room.name] = m.room;
            if (!lobbyListing_) listener_->OnRoomListChanged();
            break;
        }
        case MsgKind::JoinedRoom: {
            JoinedRoom m;
            if (Decode(body, m)) HandleJoinedRoom(m);
            break;
        }
        case MsgKind::StreamSchedule: {
            StreamSchedule m;
            // Must arrive after JoinedRoom, which clears any schedule held before it.
            if (Decode(body, m) && inRoom_) streamSchedule_ = m;
            break;
        }
        case MsgKind::LeftRoom: {
            LeftRoom m;
            if (!Decode(body, m)) break;
            // Read before ClearRoom resets it. Outside a room, the message only ends a pending
            // join, without a callback.
            const bool was = inRoom_;
            ClearRoom();
            if (was) listener_->OnLeftRoom();
            break;
        }
        case MsgKind::OperationFailed: {
            OperationFailed m;
            if (!Decode(body, m)) break;
            // Only a failed create or join ends the pending join; a refused property change, say,
            // leaves joining_ alone.
            if (m.request == MsgKind::CreateRoom || m.request == MsgKind::JoinRoom ||
                m.request == MsgKind::JoinRandomRoom)
                joining_ = false;
            if (m.request == MsgKind::JoinLobby) lobbyRequested_ = false;
            listener_->OnOperationFailed(m.request, m.code, m.text);
            break;
        }
        case MsgKind::PlayerEntered: {
            PlayerEntered m;
            if (!Decode(body, m) || !inRoom_) break;
            room_.players[m.player.actor] = m.player;
            listener_->OnPlayerEntered(m.player);
            break;
        }
        case MsgKind::PlayerLeft: {
            PlayerLeft m;
            if (!Decode(body, m) || !inRoom_) break;
            auto it = room_.players.find(m.actor);
            // Copied before the erase, as the callback needs the player's data. An unknown actor
            // is still reported, with an empty name.
            PlayerInfo gone = it != room_.players.end() ? it->second : PlayerInfo{m.actor, ""};
            if (it != room_.players.end()) room_.players.erase(it);
            listener_->OnPlayerLeft(gone);
            break;
        }
        case MsgKind::MasterChanged: {
            MasterChanged m;
            if (!Decode(body, m) || !inRoom_) break;
            const int32_t previous = room_.masterActor;
            room_.masterActor = m.masterActor;
            // A repeat of the current master stays silent.
            if (previous != m.masterActor) listener_->OnMasterChanged(m.masterActor, previous);
            break;
        }
        case MsgKind::NickChanged: {
            NickChanged m;
            if (!Decode(body, m)) break;
            // Applies without a room too: the lookup then finds nobody.
            if (auto it = room_.players.find(m.actor); it != room_.players.end())
                it->second.nickName = m.nickName;
            if (m.actor == room_.selfActor) nickName_ = m.nickName;
            listener_->OnNickChanged(m.actor, m.nickName);
            break;
        }
        case MsgKind::RoomSettingsChanged: {
            RoomSettingsChanged m;
            if (!Decode(body, m) || !inRoom_) break;
            room_.maxPlayers = m.maxPlayers;
            room_.open = m.open;
            room_.visible = m.visible;
            listener_->OnRoomSettingsChanged(m.actor);
            break;
        }
        case MsgKind::RoomPropsChanged: {
            RoomPropsChanged m;
            if (!Decode(body, m) || !inRoom_) break;
            // Merged as a delta: {map: a, round: 1} with {map: b, round: null} becomes {map: b}.
            // The listener gets the delta, nulls included, not the whole table.
            for (const auto& [key, value] : m.props) {
                if (value.IsNull()) room_.props.erase(key);
                else room_.props[key] = value;
            }
            listener_->OnRoomPropsChanged(m.props, m.actor);
            break;
        }
        case MsgKind::RemoteCall: {
            RemoteCall m;
            // The session keeps no record of calls, events or objects; this kind and those below
            // are passed straight on while in a room, and view ids are not checked here.
            if (Decode(body, m) && inRoom_) listener_->OnRemoteCall(m);
            break;
        }
        case MsgKind::RoomEvent: {
            RoomEvent m;
            if (Decode(body, m) && inRoom_) listener_->OnRoomEvent(m);
            break;
        }
        case MsgKind::Spawned: {
            Spawned m;
            if (Decode(body, m) && inRoom_) listener_->OnSpawned(m);
            break;
        }
        case MsgKind::Destroyed: {
            Destroyed m;
            if (Decode(body, m) && inRoom_) listener_->OnDestroyed(m);
            break;
        }
        case MsgKind::OwnershipRequested: {
            OwnershipRequested m;
            if (Decode(body, m) && inRoom_) listener_->OnOwnershipRequested(m);
            break;
        }
        case MsgKind::OwnerChanged: {
            OwnerChanged m;
            if (Decode(body, m) && inRoom_) listener_->OnOwnerChanged(m);
            break;
        }
        default:
            // Only this message is skipped; the datagram's next one is still read.
            Warn(fmt::format("dropped message kind {} from the server: not expected",
                             static_cast<int>(message.kind)));
            break;
    }
}

}  // namespace net
