#pragma once
#include <cstdint>

namespace net {

// Why the server refused a request (OperationFailed). Grouped like DisconnectReason:
// 1xx the room/game state does not allow it, 2xx the client asked for something invalid,
// 3xx a server limit.
enum class ErrorCode : uint16_t {
    None = 0,

    NoSuchRoom = 100,
    RoomFull = 101,
    RoomClosed = 102,
    NameTaken = 103,
    NoMatchFound = 104,
    PropertiesMismatch = 105,  // compare-and-set: an expected value differed

    WrongPassword = 200,
    NotInRoom = 201,
    AlreadyInRoom = 202,
    NotAllowed = 203,   // not the owner / not the master
    BadRequest = 204,   // a field out of range: view id outside the sender's range, max 0, ...
    NoSuchView = 205,
    NoSuchPlayer = 206,
    NotInLobby = 207,
    Throttled = 208,    // too many joins or wrong passwords just now: try again later

    ServerLimit = 300,  // too many rooms, cached items, properties
};

const char* ErrorCodeName(ErrorCode code);

}  // namespace net
