#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "net/client/DisconnectInfo.h"
#include "net/protocol/Messages.h"

namespace net {

// What a ClientSession reports. Every call comes from ClientSession::Service(), on the
// thread that calls it, after the session's own state already shows the change.
class SessionListener {
public:
    virtual ~SessionListener() = default;

    virtual void OnConnected() {}  // the server welcomed us
    virtual void OnDisconnected(const DisconnectInfo& /*info*/) {}

    virtual void OnJoinedLobby() {}       // the first full room list arrived
    virtual void OnRoomListChanged() {}   // the full list, or one row changed or went away

    virtual void OnJoinedRoom() {}        // the snapshot is in ClientSession::room()
    virtual void OnLeftRoom() {}
    // A request was refused; `request` is the kind of our refused message.
    virtual void OnOperationFailed(MsgKind /*request*/, ErrorCode /*code*/,
                                   const std::string& /*text*/) {}

    virtual void OnPlayerEntered(const PlayerInfo& /*player*/) {}
    virtual void OnPlayerLeft(const PlayerInfo& /*player*/) {}  // already gone from room()
    virtual void OnMasterChanged(int32_t /*newMaster*/, int32_t /*previousMaster*/) {}
    virtual void OnNickChanged(int32_t /*actor*/, const std::string& /*nickName*/) {}
    virtual void OnRoomSettingsChanged(int32_t /*sender*/) {}
    virtual void OnRoomPropsChanged(const Table& /*changed*/, int32_t /*sender*/) {}

    virtual void OnRemoteCall(const RemoteCall& /*call*/) {}
    virtual void OnRoomEvent(const RoomEvent& /*event*/) {}
    virtual void OnSpawned(const Spawned& /*spawn*/) {}
    virtual void OnDestroyed(const Destroyed& /*destroy*/) {}
    virtual void OnOwnershipRequested(const OwnershipRequested& /*request*/) {}
    virtual void OnOwnerChanged(const OwnerChanged& /*change*/) {}
    // One sample of a view's stream; `payload` is only valid during the call.
    virtual void OnStreamSample(int32_t /*viewId*/, std::span<const uint8_t> /*payload*/) {}
};

}  // namespace net
