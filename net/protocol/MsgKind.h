#pragma once
#include <cstdint>

namespace net {

// Bumped when the wire format changes in a way old peers cannot read; checked in the hello
// next to the game version text.
inline constexpr uint8_t kProtocolVersion = 2;

// The first byte of every framed message. Client→server kinds are below 64, server→client
// kinds from 64; a side that receives a kind of the other direction treats it as unknown.
enum class MsgKind : uint8_t {
    // client → server
    Hello = 1,
    Ping = 2,
    JoinLobby = 3,
    LeaveLobby = 4,
    CreateRoom = 5,
    JoinRoom = 6,
    JoinRandomRoom = 7,
    LeaveRoom = 8,
    SetNickName = 9,
    SetRoomSettings = 10,
    SetRoomProps = 11,
    Rpc = 12,
    RaiseEvent = 13,
    Spawn = 14,
    Destroy = 15,
    RequestOwnership = 16,
    TransferOwnership = 17,
    StreamSample = 18,

    // server → client
    Welcome = 64,
    Goodbye = 65,
    Pong = 66,
    LobbyRoomList = 67,
    LobbyRoomUpdate = 68,
    JoinedRoom = 69,
    LeftRoom = 70,
    OperationFailed = 71,
    PlayerEntered = 72,
    PlayerLeft = 73,
    MasterChanged = 74,
    NickChanged = 75,
    RoomSettingsChanged = 76,
    RoomPropsChanged = 77,
    RemoteCall = 78,
    RoomEvent = 79,
    Spawned = 80,
    Destroyed = 81,
    OwnershipRequested = 82,
    OwnerChanged = 83,
    StreamBatch = 84,  // unframed: its body is the rest of the datagram
    StreamSchedule = 85,
};

inline constexpr uint8_t kFirstServerKind = 64;

bool IsClientKind(uint8_t kind);
bool IsServerKind(uint8_t kind);
const char* MsgKindName(MsgKind kind);

}  // namespace net
