// Text names of the protocol's enums, for log lines and error texts.
#include <fmt/format.h>

#include "net/protocol/DecodeStatus.h"
#include "net/protocol/DisconnectReason.h"
#include "net/protocol/ErrorCode.h"
#include "net/protocol/MsgKind.h"
#include "net/protocol/Value.h"

namespace net {

// The returned names are string literals, so callers may keep the pointer and must not free it.
// The switch has no default, which lets a compiler with switch warnings point at an enumerator
// that has no name here; the other name functions below are laid out the same way.
const char* DecodeErrorName(DecodeError error) {
    switch (error) {
        case DecodeError::None: return "ok";
        case DecodeError::Truncated: return "truncated";
        case DecodeError::BadVarint: return "bad varint";
        case DecodeError::BadType: return "bad type";
        case DecodeError::TooLong: return "too long";
        case DecodeError::TooDeep: return "nested too deep";
        case DecodeError::BadUtf8: return "bad UTF-8";
        case DecodeError::BadValue: return "bad value";
        case DecodeError::UnknownKind: return "unknown message kind";
        case DecodeError::TrailingBytes: return "trailing bytes";
    }
    // Reached when the argument matches no case, as can happen after a cast from a raw number. The
    // result is therefore never null, and Describe can format it unchecked.
    return "unknown decode error";
}

// With error Truncated, what "Hello" and offset 5, the text is "truncated in Hello at byte 5". On
// success what and offset are ignored.
std::string DecodeStatus::Describe() const {
    if (ok()) return "ok";
    return fmt::format("{} in {} at byte {}", DecodeErrorName(error), what, offset);
}

// Unknown and a number without a case both come out as "unknown", so a log line with that word
// does not tell which of the two it was.
const char* DisconnectReasonName(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::Unknown: return "unknown";
        case DisconnectReason::ClientLeft: return "client left";
        case DisconnectReason::ServerShutdown: return "server shutdown";
        case DisconnectReason::Kicked: return "kicked";
        case DisconnectReason::VersionMismatch: return "version mismatch";
        case DisconnectReason::MalformedMessage: return "malformed message";
        case DisconnectReason::MessageTooLarge: return "message too large";
        case DisconnectReason::RateLimited: return "rate limited";
        case DisconnectReason::NoHandshake: return "no handshake";
        case DisconnectReason::HandshakeTimeout: return "handshake timeout";
        case DisconnectReason::OutgoingBacklog: return "outgoing backlog";
        case DisconnectReason::PasswordLockout: return "password lockout";
        case DisconnectReason::ServerFull: return "server full";
        case DisconnectReason::Timeout: return "timeout";
        case DisconnectReason::ConnectFailed: return "connect failed";
        case DisconnectReason::TransportError: return "transport error";
    }
    return "unknown";
}

// None yields "ok" and a number outside the cases yields "unknown error", so an unlisted code can
// be logged without a check first.
const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::None: return "ok";
        case ErrorCode::NoSuchRoom: return "no such room";
        case ErrorCode::RoomFull: return "room full";
        case ErrorCode::RoomClosed: return "room closed";
        case ErrorCode::NameTaken: return "name taken";
        case ErrorCode::NoMatchFound: return "no match found";
        case ErrorCode::PropertiesMismatch: return "properties mismatch";
        case ErrorCode::WrongPassword: return "wrong password";
        case ErrorCode::NotInRoom: return "not in a room";
        case ErrorCode::AlreadyInRoom: return "already in a room";
        case ErrorCode::NotAllowed: return "not allowed";
        case ErrorCode::BadRequest: return "bad request";
        case ErrorCode::NoSuchView: return "no such view";
        case ErrorCode::NoSuchPlayer: return "no such player";
        case ErrorCode::NotInLobby: return "not in the lobby";
        case ErrorCode::Throttled: return "throttled";
        case ErrorCode::ServerLimit: return "server limit";
    }
    return "unknown error";
}

// Takes the raw byte, so it can be tested before a cast to MsgKind. The accepted range is 1 to 18:
// 0 fails, and so do 19 to 63, though they lie below kFirstServerKind. This depends on the client
// kinds having no gaps and StreamSample being the last; a kind added as 19 needs the upper bound
// moved to it.
bool IsClientKind(uint8_t kind) {
    return kind >= static_cast<uint8_t>(MsgKind::Hello) &&
           kind <= static_cast<uint8_t>(MsgKind::StreamSample);
}

// Accepts 64 to 85, so 63 and 86 fail. StreamBatch, 84, passes although it is unframed, so a true
// result does not say that the message came in a frame. No byte passes both this test and
// IsClientKind.
bool IsServerKind(uint8_t kind) {
    return kind >= static_cast<uint8_t>(MsgKind::Welcome) &&
           kind <= static_cast<uint8_t>(MsgKind::StreamSchedule);
}

// Each name is spelled like its enumerator, so a word from a log line can be searched for in the
// code. Direction is not checked: kinds of both sides are named, and an unassigned value such as
// 40 ends at the final return.
const char* MsgKindName(MsgKind kind) {
    switch (kind) {
        case MsgKind::Hello: return "Hello";
        case MsgKind::Ping: return "Ping";
        case MsgKind::JoinLobby: return "JoinLobby";
        case MsgKind::LeaveLobby: return "LeaveLobby";
        case MsgKind::CreateRoom: return "CreateRoom";
        case MsgKind::JoinRoom: return "JoinRoom";
        case MsgKind::JoinRandomRoom: return "JoinRandomRoom";
        case MsgKind::LeaveRoom: return "LeaveRoom";
        case MsgKind::SetNickName: return "SetNickName";
        case MsgKind::SetRoomSettings: return "SetRoomSettings";
        case MsgKind::SetRoomProps: return "SetRoomProps";
        case MsgKind::Rpc: return "Rpc";
        case MsgKind::RaiseEvent: return "RaiseEvent";
        case MsgKind::Spawn: return "Spawn";
        case MsgKind::Destroy: return "Destroy";
        case MsgKind::RequestOwnership: return "RequestOwnership";
        case MsgKind::TransferOwnership: return "TransferOwnership";
        case MsgKind::StreamSample: return "StreamSample";
        case MsgKind::Welcome: return "Welcome";
        case MsgKind::Goodbye: return "Goodbye";
        case MsgKind::Pong: return "Pong";
        case MsgKind::LobbyRoomList: return "LobbyRoomList";
        case MsgKind::LobbyRoomUpdate: return "LobbyRoomUpdate";
        case MsgKind::JoinedRoom: return "JoinedRoom";
        case MsgKind::LeftRoom: return "LeftRoom";
        case MsgKind::OperationFailed: return "OperationFailed";
        case MsgKind::PlayerEntered: return "PlayerEntered";
        case MsgKind::PlayerLeft: return "PlayerLeft";
        case MsgKind::MasterChanged: return "MasterChanged";
        case MsgKind::NickChanged: return "NickChanged";
        case MsgKind::RoomSettingsChanged: return "RoomSettingsChanged";
        case MsgKind::RoomPropsChanged: return "RoomPropsChanged";
        case MsgKind::RemoteCall: return "RemoteCall";
        case MsgKind::RoomEvent: return "RoomEvent";
        case MsgKind::Spawned: return "Spawned";
        case MsgKind::Destroyed: return "Destroyed";
        case MsgKind::OwnershipRequested: return "OwnershipRequested";
        case MsgKind::OwnerChanged: return "OwnerChanged";
        case MsgKind::StreamBatch: return "StreamBatch";
        case MsgKind::StreamSchedule: return "StreamSchedule";
    }
    return "unknown";
}

// The numeric names match the prefixes that AppendDebug prints in Value.cpp, so tag 2 is i16 here
// and in a dumped i16(7); changing one spelling alone would make the logs disagree. A number past
// Table, such as 13, gives "unknown".
const char* ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Null: return "null";
        case ValueType::U8: return "u8";
        case ValueType::I16: return "i16";
        case ValueType::I32: return "i32";
        case ValueType::F32: return "f32";
        case ValueType::F64: return "f64";
        case ValueType::Bool: return "bool";
        case ValueType::String: return "string";
        case ValueType::Vec3: return "vec3";
        case ValueType::Quat: return "quat";
        case ValueType::Bytes: return "bytes";
        case ValueType::Array: return "array";
        case ValueType::Table: return "table";
    }
    return "unknown";
}

}  // namespace net
