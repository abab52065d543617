#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/protocol/ByteReader.h"
#include "net/protocol/ByteWriter.h"
#include "net/protocol/DisconnectReason.h"
#include "net/protocol/ErrorCode.h"
#include "net/protocol/Framing.h"
#include "net/protocol/MsgKind.h"
#include "net/protocol/Value.h"

// The message set of the room service, one struct per kind. Field order here is the wire
// order (net/PROTOCOL.md). Each struct has Write (append the body) and Read (decode the body;
// false with the reader's status on failure). Frame them with AppendMessage / DecodeMessage
// from Framing.h. Actor numbers and view ids are zigzag varints; actor 0 is "the room".

namespace net {

#define NET_MESSAGE(Name, label)                       \
    static constexpr MsgKind kKind = MsgKind::Name;    \
    static constexpr const char* kName = label;        \
    void Write(ByteWriter& w) const;                   \
    bool Read(ByteReader& r)

// ---- handshake and time -------------------------------------------------------------

// First message of a client; anything else first is a protocol error.
struct Hello {
    NET_MESSAGE(Hello, "hello");
    uint8_t protocolVersion = kProtocolVersion;
    std::string gameVersion;  // must equal the server's configured text
    std::string nickName;
};

struct Welcome {
    NET_MESSAGE(Welcome, "welcome");
    uint32_t connectionId = 0;  // unique for the server's lifetime
    double serverTime = 0;      // seconds
    std::string serverVersion;
};

// Sent by the server just before it disconnects a peer on its own initiative (refused
// hello, malformed input, rate abuse), so the client can show why.
struct Goodbye {
    NET_MESSAGE(Goodbye, "goodbye");
    DisconnectReason reason = DisconnectReason::Unknown;
    std::string text;  // e.g. "version mismatch: server 1, client 2"
};

// Either channel; the server answers on the channel the ping came on, at once.
struct Ping {
    NET_MESSAGE(Ping, "ping");
    double clientTime = 0;  // echoed back; the client's own clock
};

struct Pong {
    NET_MESSAGE(Pong, "pong");
    double clientTime = 0;
    double serverTime = 0;  // when the server answered; add half the round trip
};

// ---- lobby ----------------------------------------------------------------------------

struct JoinLobby {
    NET_MESSAGE(JoinLobby, "join lobby");
};

struct LeaveLobby {
    NET_MESSAGE(LeaveLobby, "leave lobby");
};

// A room as the lobby sees it. maxPlayers 0 in an update means the room is gone or hidden.
struct RoomInfo {
    std::string name;
    uint8_t playerCount = 0;
    uint8_t maxPlayers = 0;
    bool open = true;
    bool hasPassword = false;
    Table props;  // the lobby-listed keys only

    void Write(ByteWriter& w) const;
    bool Read(ByteReader& r);
    bool operator==(const RoomInfo&) const = default;
};

// The full list of visible rooms, sent on JoinLobby.
// The room list comes in chunks that each fit one datagram, however many rooms there are:
// the first chunk replaces the list the client had, the last one completes it.
struct LobbyRoomList {
    NET_MESSAGE(LobbyRoomList, "lobby room list");
    static constexpr uint8_t kFirst = 1;
    static constexpr uint8_t kLast = 2;
    uint8_t flags = kFirst | kLast;
    std::vector<RoomInfo> rooms;
    bool first() const { return (flags & kFirst) != 0; }
    bool last() const { return (flags & kLast) != 0; }
};

// One room changed, appeared, or went away (maxPlayers 0) while the client is in the lobby.
// When the server sends this room's stream batches: every flushSeconds on a grid of server
// time (multiples of flushSeconds), and this room's own send point at phaseSeconds + k ×
// cycleSeconds. Members that send their samples just before the room's point have them
// batched together, one datagram per receiver for all of them.
struct StreamSchedule {
    NET_MESSAGE(StreamSchedule, "stream schedule");
    double flushSeconds = 0;
    double cycleSeconds = 0;
    double phaseSeconds = 0;  // in [0, cycleSeconds)
};

struct LobbyRoomUpdate {
    NET_MESSAGE(LobbyRoomUpdate, "lobby room update");
    RoomInfo room;
};

// ---- rooms ----------------------------------------------------------------------------

struct CreateRoom {
    NET_MESSAGE(CreateRoom, "create room");
    std::string name;  // empty: the server picks a unique one
    uint8_t maxPlayers = 0;  // 1..255
    bool open = true;
    bool visible = true;
    bool cleanupOnLeave = true;  // a leaving player's objects and buffered calls go with them
    Table props;
    std::vector<std::string> lobbyKeys;  // which props the lobby lists, in this order
    std::string password;  // empty: no password. Never stored as a property, never sent out.
};

struct JoinRoom {
    NET_MESSAGE(JoinRoom, "join room");
    std::string name;
    std::string password;
};

// Joins a random open, visible, not full room without a password whose properties equal
// all of `expectedProps` and, when expectedMaxPlayers is not 0, whose maximum equals it.
struct JoinRandomRoom {
    NET_MESSAGE(JoinRandomRoom, "join random room");
    Table expectedProps;
    uint8_t expectedMaxPlayers = 0;
};

struct LeaveRoom {
    NET_MESSAGE(LeaveRoom, "leave room");
};

struct PlayerInfo {
    int32_t actor = 0;
    std::string nickName;

    void Write(ByteWriter& w) const;
    bool Read(ByteReader& r);
    bool operator==(const PlayerInfo&) const = default;
};

// The room snapshot for a joiner (or creator). The cached spawns and buffered calls follow
// as ordinary Spawned / RemoteCall / OwnerChanged messages, in their original order.
struct JoinedRoom {
    NET_MESSAGE(JoinedRoom, "joined room");
    std::string name;
    uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    bool hasPassword = false;
    bool cleanupOnLeave = true;
    bool created = false;  // this client created the room
    Table props;
    std::vector<std::string> lobbyKeys;
    std::vector<PlayerInfo> players;  // everyone in the room, the joiner included
    int32_t selfActor = 0;
    int32_t masterActor = 0;
};

// Confirms LeaveRoom. The client is then connected but in neither room nor lobby.
struct LeftRoom {
    NET_MESSAGE(LeftRoom, "left room");
};

// A request was refused; `request` is the kind of the refused client message.
struct OperationFailed {
    NET_MESSAGE(OperationFailed, "operation failed");
    MsgKind request{};
    ErrorCode code = ErrorCode::None;
    std::string text;
};

struct PlayerEntered {
    NET_MESSAGE(PlayerEntered, "player entered");
    PlayerInfo player;
};

struct PlayerLeft {
    NET_MESSAGE(PlayerLeft, "player left");
    int32_t actor = 0;
};

// The lowest actor number present is the master; sent to everyone when it changes.
struct MasterChanged {
    NET_MESSAGE(MasterChanged, "master changed");
    int32_t masterActor = 0;
};

struct SetNickName {
    NET_MESSAGE(SetNickName, "set nick name");
    std::string nickName;
};

// To every member, the sender included.
struct NickChanged {
    NET_MESSAGE(NickChanged, "nick changed");
    int32_t actor = 0;
    std::string nickName;
};

// Changes only the fields that are set. Wire: a mask byte (1 max, 2 open, 4 visible), then
// the set fields in that order.
struct SetRoomSettings {
    NET_MESSAGE(SetRoomSettings, "set room settings");
    std::optional<uint8_t> maxPlayers;  // 1..255
    std::optional<bool> open;
    std::optional<bool> visible;
};

// The full settings after a change, to every member, the sender included.
struct RoomSettingsChanged {
    NET_MESSAGE(RoomSettingsChanged, "room settings changed");
    int32_t actor = 0;
    uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
};

// Merges `props` into the room's properties (a null value removes the key). When `expected`
// is not empty every key in it must currently hold that value (a null expects the key to be
// absent), or nothing changes and the sender gets OperationFailed(PropertiesMismatch).
struct SetRoomProps {
    NET_MESSAGE(SetRoomProps, "set room props");
    Table props;
    Table expected;
};

// An accepted change, to every member, the sender included.
struct RoomPropsChanged {
    NET_MESSAGE(RoomPropsChanged, "room props changed");
    int32_t actor = 0;
    Table props;  // the keys that changed; null = removed
};

// ---- remote calls and events ------------------------------------------------------------

enum class RpcTarget : uint8_t {
    All = 0,             // everyone but the sender: the sender runs it locally at once
    Others = 1,
    MasterClient = 2,    // the master, even when that is the sender
    Player = 3,          // targetActor, even when that is the sender
    AllBuffered = 4,     // as All, and kept for late joiners
    OthersBuffered = 5,  // as Others, and kept for late joiners
};

struct Rpc {
    NET_MESSAGE(Rpc, "rpc");
    int32_t viewId = 0;
    std::string method;
    RpcTarget target = RpcTarget::All;
    int32_t targetActor = 0;  // on the wire only when target is Player
    Array args;
};

// A relayed call, stamped with its sender.
struct RemoteCall {
    NET_MESSAGE(RemoteCall, "remote call");
    int32_t sender = 0;
    int32_t viewId = 0;
    std::string method;
    Array args;
};

struct RaiseEvent {
    NET_MESSAGE(RaiseEvent, "raise event");
    uint8_t code = 0;
    Array payload;
};

// To every member, the sender included.
struct RoomEvent {
    NET_MESSAGE(RoomEvent, "room event");
    int32_t sender = 0;
    uint8_t code = 0;
    Array payload;
};

// ---- networked objects ----------------------------------------------------------------

// View ids of a spawn come from the sender's range actor*1000+1 .. actor*1000+999 and must
// not be in use. A room object may only be spawned by the master; it is owned by the room
// (owner 0), controlled by whoever is master, and outlives its creator.
struct Spawn {
    NET_MESSAGE(Spawn, "spawn");
    std::string templateName;
    std::vector<int32_t> viewIds;  // 1..16; the first one names the object
    Vec3 position;
    Quat rotation;
    Array data;
    bool roomObject = false;
};

// To everyone but the creator (it made its copy already); replayed to late joiners with the
// current owner.
struct Spawned {
    NET_MESSAGE(Spawned, "spawned");
    int32_t creator = 0;
    int32_t owner = 0;  // 0 for a room object
    std::string templateName;
    std::vector<int32_t> viewIds;
    Vec3 position;
    Quat rotation;
    Array data;
    bool roomObject = false;
};

// Any view id of the object; allowed to its owner, and to the master for a room-owned one.
struct Destroy {
    NET_MESSAGE(Destroy, "destroy");
    int32_t viewId = 0;
};

// To everyone but the sender; `viewId` is the object's first view id.
struct Destroyed {
    NET_MESSAGE(Destroyed, "destroyed");
    int32_t sender = 0;
    int32_t viewId = 0;
};

// Forwarded to the current owner (the master for a room-owned view), who may answer with
// TransferOwnership.
struct RequestOwnership {
    NET_MESSAGE(RequestOwnership, "request ownership");
    int32_t viewId = 0;
};

struct OwnershipRequested {
    NET_MESSAGE(OwnershipRequested, "ownership requested");
    int32_t requester = 0;
    int32_t viewId = 0;
};

// By the current owner, or the master for a room-owned view. newOwner is a present actor,
// or 0 to hand a room object or scene view back to the room.
struct TransferOwnership {
    NET_MESSAGE(TransferOwnership, "transfer ownership");
    int32_t viewId = 0;
    int32_t newOwner = 0;
};

// Ownership belongs to a spawned object as a whole, so every view of it is listed; a scene
// view (id 1..999, not spawned) changes alone. To every member, the sender included.
struct OwnerChanged {
    NET_MESSAGE(OwnerChanged, "owner changed");
    int32_t sender = 0;
    std::vector<int32_t> viewIds;
    int32_t owner = 0;
};

// ---- state streams (unreliable channel) -------------------------------------------------

// One sample of a view's stream, from its owner. `seq` increases by one per sample of that
// view (wrapping); the server drops a sample not newer than the last it took for the view.
struct StreamSample {
    NET_MESSAGE(StreamSample, "stream sample");
    int32_t viewId = 0;
    uint16_t seq = 0;
    Bytes payload;  // opaque to the server
};

// The same message read in place: the payload points into the datagram, so the server's
// hot path allocates nothing per sample.
struct StreamSampleView {
    NET_MESSAGE(StreamSample, "stream sample");
    int32_t viewId = 0;
    uint16_t seq = 0;
    std::span<const uint8_t> payload;
};

#undef NET_MESSAGE

// Server → client samples, batched per peer: [kind][ (viewId varint, length varint,
// payload)... ] to the end of the datagram. The sender is the view's owner.
struct StreamBatchItem {
    int32_t viewId = 0;
    std::span<const uint8_t> payload;
};

class StreamBatchWriter {
public:
    // Starts the batch when `datagram` is empty, else appends to the batch already in it.
    explicit StreamBatchWriter(std::vector<uint8_t>& datagram);
    void Add(int32_t viewId, std::span<const uint8_t> payload);
    // One item as Add writes it, into `out` (emptied first): a relay encodes a sample once
    // and appends the bytes to each receiver's batch.
    static void EncodeItem(int32_t viewId, std::span<const uint8_t> payload, std::vector<uint8_t>& out);
    void AddEncoded(std::span<const uint8_t> item);
    size_t size() const { return datagram_.size(); }
    size_t count() const { return count_; }

private:
    std::vector<uint8_t>& datagram_;
    size_t count_ = 0;
};

// Reads the body of a StreamBatch (FramedMessage::body).
class StreamBatchReader {
public:
    explicit StreamBatchReader(std::span<const uint8_t> body, const CodecLimits& limits = {})
        : r_(body, limits) {}
    bool Next(StreamBatchItem& out);  // false at the end or on a bad item (see status())
    const DecodeStatus& status() const { return r_.status(); }

private:
    ByteReader r_;
};

}  // namespace net
