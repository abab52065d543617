// Nick names, room settings and custom room properties.
#include "net/server/LogText.h"
#include "net/server/RoomServerImpl.h"

namespace net {

// Applies changes to nick names, room settings and room properties, then broadcasts them to the
// room, the sender included. A nick name set outside a room is just stored until the peer enters
// one. Lobby watchers are informed through lobby_.MarkChanged.
void RoomServerImpl::OnSetNickName(Peer& peer, const SetNickName& m) {
    peer.nickName = CutUtf8(m.nickName, config_.clientLimits.maxNickBytes);
    if (!peer.room) return;
    Broadcast(*peer.room, NickChanged{peer.actor, peer.nickName});
}

void RoomServerImpl::OnSetRoomSettings(Peer& peer, const SetRoomSettings& m) {
    Room* room = RequireRoom(peer, MsgKind::SetRoomSettings);
    if (!room) return;
    // Tested before any field is assigned, so a refused request changes nothing. A maximum of 0
    // also marks a removed room in lobby updates.
    if (m.maxPlayers && *m.maxPlayers == 0) {
        return Fail(peer, MsgKind::SetRoomSettings, ErrorCode::BadRequest, "max players must be 1..255");
    }
    if (m.maxPlayers) room->maxPlayers = *m.maxPlayers;
    if (m.open) room->open = *m.open;
    if (m.visible) room->visible = *m.visible;
    RoomSettingsChanged changed;
    changed.actor = peer.actor;
    changed.maxPlayers = room->maxPlayers;
    changed.open = room->open;
    changed.visible = room->visible;
    Broadcast(*room, changed);
    lobby_.MarkChanged(room->name());
}

void RoomServerImpl::OnSetRoomProps(Peer& peer, const SetRoomProps& m) {
    constexpr MsgKind op = MsgKind::SetRoomProps;
    Room* room = RequireRoom(peer, op);
    if (!room) return;
    // Lets a client change properties only if they still hold the values it expects.
    if (!room->PropsMatch(m.expected)) {
        return Fail(peer, op, ErrorCode::PropertiesMismatch, "expected properties differ");
    }
    // Merged into a copy, so the room keeps its old properties when PropsFit refuses.
    Table merged = room->props;
    MergeProps(merged, m.props);
    if (!PropsFit(peer, op, merged, room->lobbyKeys)) return;
    room->props = std::move(merged);
    Broadcast(*room, RoomPropsChanged{peer.actor, m.props});
    if (room->TouchesLobbyKeys(m.props)) lobby_.MarkChanged(room->name());
}

}  // namespace net
