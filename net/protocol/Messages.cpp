/*
 * Encodes and decodes the body of each message, field by field in wire order. A Write and its Read
 * must handle the same fields in the same order, since nothing on the wire names them: a field
 * added to one side only shifts all that follow. Reads stop at the first failure, which leaves its
 * reason in the ByteReader and may leave the struct partly filled. Lists go through the helpers at
 * the top as a count and then the items. Stream batches are instead built and walked one item at a
 * time, with no count in front.
 */
#include "net/protocol/Messages.h"

namespace net {

namespace {

// ReadIds refuses a list longer than its maxContainerItems, so the caller has to stay within the
// receiver's limit for the message to arrive.
void WriteIds(ByteWriter& w, const std::vector<int32_t>& ids) {
    w.WriteVarU32(static_cast<uint32_t>(ids.size()));
    for (int32_t id : ids) w.WriteVarI32(id);
}

bool ReadIds(ByteReader& r, std::vector<int32_t>& out, const char* what) {
    uint32_t count = 0;
    if (!r.ReadVarU32(count, what)) return false;
    // Checked before the resize, so a short input cannot ask for a huge vector. An id takes at
    // least one byte: with 10 bytes left, a count of 11 cannot be true and fails here, before
    // anything is allocated.
    if (count > r.limits().maxContainerItems || count > r.remaining()) {
        return r.Fail(DecodeError::TooLong, what);
    }
    out.resize(count);
    for (int32_t& id : out) {
        if (!r.ReadVarI32(id, what)) return false;
    }
    return true;
}

void WriteStrings(ByteWriter& w, const std::vector<std::string>& list) {
    w.WriteVarU32(static_cast<uint32_t>(list.size()));
    for (const std::string& s : list) w.WriteString(s);
}

bool ReadStrings(ByteReader& r, std::vector<std::string>& out, const char* what) {
    uint32_t count = 0;
    if (!r.ReadVarU32(count, what)) return false;
    // The same bound as in ReadIds; it holds because even an empty string takes a byte on the wire
    // for its length.
    if (count > r.limits().maxContainerItems || count > r.remaining()) {
        return r.Fail(DecodeError::TooLong, what);
    }
    out.resize(count);
    for (std::string& s : out) {
        if (!r.ReadString(s, what)) return false;
    }
    return true;
}

// Item needs a Write of its own, and the matching Read is what ReadList calls, so a record type
// that has both can be used in a list without more code here.
template <class Item>
void WriteList(ByteWriter& w, const std::vector<Item>& list) {
    w.WriteVarU32(static_cast<uint32_t>(list.size()));
    for (const Item& item : list) item.Write(w);
}

// Lists of records are not bound by maxContainerItems (a lobby may list more rooms than an
// array may hold values), only by the bytes left: every record takes at least one byte.
template <class Item>
bool ReadList(ByteReader& r, std::vector<Item>& out, const char* what) {
    uint32_t count = 0;
    if (!r.ReadVarU32(count, what)) return false;
    if (count > r.remaining()) return r.Fail(DecodeError::TooLong, what);
    out.resize(count);
    for (Item& item : out) {
        // No Fail is needed here because the record's Read has already recorded one. The status
        // then names the field inside the record, such as "nick name", while `what` is used for
        // the count alone.
        if (!item.Read(r)) return false;
    }
    return true;
}

// Zero passes because it stands for the room; -1 fails as BadValue. By then `out` already holds
// the negative number, so it must not be used after a false return.
bool ReadActor(ByteReader& r, int32_t& out, const char* what) {
    if (!r.ReadVarI32(out, what)) return false;
    if (out < 0) return r.Fail(DecodeError::BadValue, what);
    return true;
}

}  // namespace

// ---- handshake and time

void Hello::Write(ByteWriter& w) const {
    w.WriteU8(protocolVersion);
    w.WriteString(gameVersion);
    w.WriteString(nickName);
}
bool Hello::Read(ByteReader& r) {
    return r.ReadU8(protocolVersion, "protocol version") &&
           r.ReadString(gameVersion, "game version") && r.ReadString(nickName, "nick name");
}

void Welcome::Write(ByteWriter& w) const {
    w.WriteVarU32(connectionId);
    w.WriteF64(serverTime);
    w.WriteString(serverVersion);
}
bool Welcome::Read(ByteReader& r) {
    return r.ReadVarU32(connectionId, "connection id") && r.ReadF64(serverTime, "server time") &&
           r.ReadString(serverVersion, "server version");
}

void Goodbye::Write(ByteWriter& w) const {
    w.WriteVarU32(static_cast<uint32_t>(reason));
    w.WriteString(text);
}
bool Goodbye::Read(ByteReader& r) {
    uint32_t code = 0;
    if (!r.ReadVarU32(code, "reason")) return false;
    // The code is not compared with the enumerators, so a number that DisconnectReason does not
    // list comes through unchanged. A switch on `reason` needs a default case.
    reason = static_cast<DisconnectReason>(code);
    return r.ReadString(text, "reason text");
}

void Ping::Write(ByteWriter& w) const { w.WriteF64(clientTime); }
bool Ping::Read(ByteReader& r) { return r.ReadF64(clientTime, "client time"); }

void Pong::Write(ByteWriter& w) const {
    w.WriteF64(clientTime);
    w.WriteF64(serverTime);
}
bool Pong::Read(ByteReader& r) {
    return r.ReadF64(clientTime, "client time") && r.ReadF64(serverTime, "server time");
}

// ---- lobby

void JoinLobby::Write(ByteWriter&) const {}
// With no fields to read, success only means that the reader has not failed before. Stray bytes in
// the body are caught afterwards by ExpectEnd in DecodeMessage.
bool JoinLobby::Read(ByteReader& r) { return r.ok(); }
void LeaveLobby::Write(ByteWriter&) const {}
bool LeaveLobby::Read(ByteReader& r) { return r.ok(); }

// Shared by LobbyRoomList and LobbyRoomUpdate, so a change to these fields changes the wire form
// of both messages.
void RoomInfo::Write(ByteWriter& w) const {
    w.WriteString(name);
    w.WriteU8(playerCount);
    w.WriteU8(maxPlayers);
    w.WriteBool(open);
    w.WriteBool(hasPassword);
    w.WriteTable(props);
}
bool RoomInfo::Read(ByteReader& r) {
    return r.ReadString(name, "room name") && r.ReadU8(playerCount, "player count") &&
           r.ReadU8(maxPlayers, "max players") && r.ReadBool(open, "open") &&
           r.ReadBool(hasPassword, "has password") && r.ReadTable(props, "room props");
}

void LobbyRoomList::Write(ByteWriter& w) const {
    w.WriteU8(flags);
    WriteList(w, rooms);
}
bool LobbyRoomList::Read(ByteReader& r) {
    if (!r.ReadU8(flags, "room list flags")) return false;
    // Accepts 0 to 3: 1 is the first chunk, 2 the last, 3 a list that fits one chunk, and 0 a
    // chunk in the middle. A value of 4 has a bit outside the two flags and fails.
    if (flags & ~(kFirst | kLast)) return r.Fail(DecodeError::BadValue, "room list flags");
    return ReadList(r, rooms, "room list");
}

void StreamSchedule::Write(ByteWriter& w) const {
    w.WriteF64(flushSeconds);
    w.WriteF64(cycleSeconds);
    w.WriteF64(phaseSeconds);
}
bool StreamSchedule::Read(ByteReader& r) {
    if (!r.ReadF64(flushSeconds, "flush") || !r.ReadF64(cycleSeconds, "cycle") || !r.ReadF64(phaseSeconds, "phase")) {
        return false;
    }
    // Written as conditions that must hold, so a NaN in any field makes one of them false and is
    // refused too. For example, flush 0.05, cycle 0.1 and phase 0.05 pass, while phase 0.1 fails
    // because it must stay below the cycle. The fields are already assigned at this point, so a
    // refused schedule leaves its bad values in the struct.
    const bool sane = flushSeconds > 0 && flushSeconds < 1 && cycleSeconds >= flushSeconds && cycleSeconds < 10 &&
                      phaseSeconds >= 0 && phaseSeconds < cycleSeconds;
    return sane || r.Fail(DecodeError::BadValue, "stream schedule");
}

void LobbyRoomUpdate::Write(ByteWriter& w) const { room.Write(w); }
bool LobbyRoomUpdate::Read(ByteReader& r) { return room.Read(r); }

// ---- rooms

void CreateRoom::Write(ByteWriter& w) const {
    w.WriteString(name);
    w.WriteU8(maxPlayers);
    w.WriteBool(open);
    w.WriteBool(visible);
    w.WriteBool(cleanupOnLeave);
    w.WriteTable(props);
    WriteStrings(w, lobbyKeys);
    w.WriteString(password);
}
// Checks the form of the fields, not the request's rules: maxPlayers 0 decodes without an error,
// although a room needs 1..255. ErrorCode counts a maximum of 0 as a BadRequest, which is an
// answer to a decoded message and not a decode failure.
bool CreateRoom::Read(ByteReader& r) {
    return r.ReadString(name, "room name") && r.ReadU8(maxPlayers, "max players") &&
           r.ReadBool(open, "open") && r.ReadBool(visible, "visible") &&
           r.ReadBool(cleanupOnLeave, "clean-up flag") && r.ReadTable(props, "room props") &&
           ReadStrings(r, lobbyKeys, "lobby keys") && r.ReadString(password, "password");
}

void JoinRoom::Write(ByteWriter& w) const {
    w.WriteString(name);
    w.WriteString(password);
}
bool JoinRoom::Read(ByteReader& r) {
    return r.ReadString(name, "room name") && r.ReadString(password, "password");
}

void JoinRandomRoom::Write(ByteWriter& w) const {
    w.WriteTable(expectedProps);
    w.WriteU8(expectedMaxPlayers);
}
bool JoinRandomRoom::Read(ByteReader& r) {
    return r.ReadTable(expectedProps, "expected props") &&
           r.ReadU8(expectedMaxPlayers, "expected max players");
}

void LeaveRoom::Write(ByteWriter&) const {}
bool LeaveRoom::Read(ByteReader& r) { return r.ok(); }

// Used for the player list of JoinedRoom as well as for PlayerEntered, so both change together.
void PlayerInfo::Write(ByteWriter& w) const {
    w.WriteVarI32(actor);
    w.WriteString(nickName);
}
bool PlayerInfo::Read(ByteReader& r) {
    return ReadActor(r, actor, "actor") && r.ReadString(nickName, "nick name");
}

void JoinedRoom::Write(ByteWriter& w) const {
    w.WriteString(name);
    w.WriteU8(maxPlayers);
    w.WriteBool(open);
    w.WriteBool(visible);
    w.WriteBool(hasPassword);
    w.WriteBool(cleanupOnLeave);
    w.WriteBool(created);
    w.WriteTable(props);
    WriteStrings(w, lobbyKeys);
    WriteList(w, players);
    w.WriteVarI32(selfActor);
    w.WriteVarI32(masterActor);
}
// The fields are not compared with each other. selfActor and masterActor only have to be
// non-negative; that they appear in `players` is not checked, so a lookup there has to allow for a
// miss.
bool JoinedRoom::Read(ByteReader& r) {
    return r.ReadString(name, "room name") && r.ReadU8(maxPlayers, "max players") &&
           r.ReadBool(open, "open") && r.ReadBool(visible, "visible") &&
           r.ReadBool(hasPassword, "has password") && r.ReadBool(cleanupOnLeave, "clean-up flag") &&
           r.ReadBool(created, "created") && r.ReadTable(props, "room props") &&
           ReadStrings(r, lobbyKeys, "lobby keys") && ReadList(r, players, "players") &&
           ReadActor(r, selfActor, "self actor") && ReadActor(r, masterActor, "master actor");
}

void LeftRoom::Write(ByteWriter&) const {}
bool LeftRoom::Read(ByteReader& r) { return r.ok(); }

void OperationFailed::Write(ByteWriter& w) const {
    w.WriteU8(static_cast<uint8_t>(request));
    w.WriteVarU32(static_cast<uint16_t>(code));
    w.WriteString(text);
}
bool OperationFailed::Read(ByteReader& r) {
    uint8_t kind = 0;
    uint32_t value = 0;
    if (!r.ReadU8(kind, "request kind") || !r.ReadVarU32(value, "error code")) return false;
    // The varint can carry 32 bits but ErrorCode holds 16. Without this check 65636 would be cut
    // to 100 and pass for NoSuchRoom.
    if (value > UINT16_MAX) return r.Fail(DecodeError::BadValue, "error code");
    // Like the code, the kind is taken as it came, so it may be a number that MsgKind does not
    // name.
    request = static_cast<MsgKind>(kind);
    code = static_cast<ErrorCode>(value);
    return r.ReadString(text, "error text");
}

void PlayerEntered::Write(ByteWriter& w) const { player.Write(w); }
bool PlayerEntered::Read(ByteReader& r) { return player.Read(r); }

void PlayerLeft::Write(ByteWriter& w) const { w.WriteVarI32(actor); }
bool PlayerLeft::Read(ByteReader& r) { return ReadActor(r, actor, "actor"); }

void MasterChanged::Write(ByteWriter& w) const { w.WriteVarI32(masterActor); }
bool MasterChanged::Read(ByteReader& r) { return ReadActor(r, masterActor, "master actor"); }

void SetNickName::Write(ByteWriter& w) const { w.WriteString(nickName); }
bool SetNickName::Read(ByteReader& r) { return r.ReadString(nickName, "nick name"); }

void NickChanged::Write(ByteWriter& w) const {
    w.WriteVarI32(actor);
    w.WriteString(nickName);
}
bool NickChanged::Read(ByteReader& r) {
    return ReadActor(r, actor, "actor") && r.ReadString(nickName, "nick name");
}

namespace {
// Write and Read must take the fields in the same order. A new bit also has to be added to the
// mask check in Read, or messages that use it are refused.
constexpr uint8_t kSetMax = 1, kSetOpen = 2, kSetVisible = 4;
}

void SetRoomSettings::Write(ByteWriter& w) const {
    // The bits tell which optionals are set, not what they hold. With maxPlayers 8 and visible
    // false, the mask is 1 | 4 = 5, followed by the 8 and then the false; `open` takes no space at
    // all.
    const uint8_t mask = (maxPlayers ? kSetMax : 0) | (open ? kSetOpen : 0) |
                         (visible ? kSetVisible : 0);
    w.WriteU8(mask);
    if (maxPlayers) w.WriteU8(*maxPlayers);
    if (open) w.WriteBool(*open);
    if (visible) w.WriteBool(*visible);
}
bool SetRoomSettings::Read(ByteReader& r) {
    uint8_t mask = 0;
    if (!r.ReadU8(mask, "settings mask")) return false;
    // A field behind an unknown bit could not be skipped, since its size is not known, so a mask
    // of 8 or more is refused as a whole. Mask 0 is valid and changes nothing.
    if (mask & ~(kSetMax | kSetOpen | kSetVisible)) return r.Fail(DecodeError::BadValue, "settings mask");
    // Read may be given a struct that was used before. Without the resets a setting left from the
    // earlier message would look as if this one had set it.
    maxPlayers.reset();
    open.reset();
    visible.reset();
    if (mask & kSetMax) {
        // Read into a local first, so the optional stays empty when the read fails.
        uint8_t v = 0;
        if (!r.ReadU8(v, "max players")) return false;
        maxPlayers = v;
    }
    if (mask & kSetOpen) {
        bool v = false;
        if (!r.ReadBool(v, "open")) return false;
        open = v;
    }
    if (mask & kSetVisible) {
        bool v = false;
        if (!r.ReadBool(v, "visible")) return false;
        visible = v;
    }
    return true;
}

void RoomSettingsChanged::Write(ByteWriter& w) const {
    w.WriteVarI32(actor);
    w.WriteU8(maxPlayers);
    w.WriteBool(open);
    w.WriteBool(visible);
}
bool RoomSettingsChanged::Read(ByteReader& r) {
    return ReadActor(r, actor, "actor") && r.ReadU8(maxPlayers, "max players") &&
           r.ReadBool(open, "open") && r.ReadBool(visible, "visible");
}

// Both tables go out even when `expected` is empty, because Read takes two in any case; an empty
// one means there is no condition.
void SetRoomProps::Write(ByteWriter& w) const {
    w.WriteTable(props);
    w.WriteTable(expected);
}
bool SetRoomProps::Read(ByteReader& r) {
    return r.ReadTable(props, "room props") && r.ReadTable(expected, "expected props");
}

void RoomPropsChanged::Write(ByteWriter& w) const {
    w.WriteVarI32(actor);
    w.WriteTable(props);
}
bool RoomPropsChanged::Read(ByteReader& r) {
    return ReadActor(r, actor, "actor") && r.ReadTable(props, "room props");
}

// ---- remote calls and events

void Rpc::Write(ByteWriter& w) const {
    w.WriteVarI32(viewId);
    w.WriteString(method);
    w.WriteU8(static_cast<uint8_t>(target));
    // Read makes the same test to know whether an actor follows, which is why the target has to
    // come first. For other targets a targetActor set by the caller is dropped.
    if (target == RpcTarget::Player) w.WriteVarI32(targetActor);
    w.WriteArray(args);
}
bool Rpc::Read(ByteReader& r) {
    uint8_t t = 0;
    if (!r.ReadVarI32(viewId, "view id") || !r.ReadString(method, "method") ||
        !r.ReadU8(t, "rpc target")) {
        return false;
    }
    // Tested before the cast, and it relies on OthersBuffered being the highest value: 5 passes
    // and 6 fails. A target added after it must take its place here.
    if (t > static_cast<uint8_t>(RpcTarget::OthersBuffered)) {
        return r.Fail(DecodeError::BadValue, "rpc target");
    }
    target = static_cast<RpcTarget>(t);
    // Clears what a reused struct may hold, so targetActor is 0 for every target except Player.
    targetActor = 0;
    if (target == RpcTarget::Player && !ReadActor(r, targetActor, "target actor")) return false;
    return r.ReadArray(args, "rpc args");
}

// The target is not sent along, so a receiver cannot tell from this message whether the call went
// to everyone or to it alone.
void RemoteCall::Write(ByteWriter& w) const {
    w.WriteVarI32(sender);
    w.WriteVarI32(viewId);
    w.WriteString(method);
    w.WriteArray(args);
}
bool RemoteCall::Read(ByteReader& r) {
    return ReadActor(r, sender, "sender") && r.ReadVarI32(viewId, "view id") &&
           r.ReadString(method, "method") && r.ReadArray(args, "rpc args");
}

void RaiseEvent::Write(ByteWriter& w) const {
    w.WriteU8(code);
    w.WriteArray(payload);
}
bool RaiseEvent::Read(ByteReader& r) {
    return r.ReadU8(code, "event code") && r.ReadArray(payload, "event payload");
}

// The body of RaiseEvent with the sender put in front; the code and payload must stay in the same
// form in both.
void RoomEvent::Write(ByteWriter& w) const {
    w.WriteVarI32(sender);
    w.WriteU8(code);
    w.WriteArray(payload);
}
bool RoomEvent::Read(ByteReader& r) {
    return ReadActor(r, sender, "sender") && r.ReadU8(code, "event code") &&
           r.ReadArray(payload, "event payload");
}

// ---- networked objects

// Spawn and Spawned share their object fields, in the same order.
template <class S>
void WriteObjectFields(ByteWriter& w, const S& s) {
    w.WriteString(s.templateName);
    WriteIds(w, s.viewIds);
    w.WriteVec3(s.position);
    w.WriteQuat(s.rotation);
    w.WriteArray(s.data);
    w.WriteBool(s.roomObject);
}

// Works on any struct with these member names, so a field added here and in WriteObjectFields
// reaches both Spawn and Spawned. The rule of 1..16 view ids is not applied while decoding: an
// empty list reads without an error, so check for one before taking the first id.
template <class S>
bool ReadObjectFields(ByteReader& r, S& s) {
    return r.ReadString(s.templateName, "template name") && ReadIds(r, s.viewIds, "view ids") &&
           r.ReadVec3(s.position, "position") && r.ReadQuat(s.rotation, "rotation") &&
           r.ReadArray(s.data, "spawn data") && r.ReadBool(s.roomObject, "room object");
}

void Spawn::Write(ByteWriter& w) const { WriteObjectFields(w, *this); }
bool Spawn::Read(ByteReader& r) { return ReadObjectFields(r, *this); }

void Spawned::Write(ByteWriter& w) const {
    w.WriteVarI32(creator);
    w.WriteVarI32(owner);
    WriteObjectFields(w, *this);
}
// The two actors come before the shared fields. An owner of 0 passes ReadActor, as a room object
// needs.
bool Spawned::Read(ByteReader& r) {
    return ReadActor(r, creator, "creator") && ReadActor(r, owner, "owner") &&
           ReadObjectFields(r, *this);
}

void Destroy::Write(ByteWriter& w) const { w.WriteVarI32(viewId); }
bool Destroy::Read(ByteReader& r) { return r.ReadVarI32(viewId, "view id"); }

void Destroyed::Write(ByteWriter& w) const {
    w.WriteVarI32(sender);
    w.WriteVarI32(viewId);
}
bool Destroyed::Read(ByteReader& r) {
    return ReadActor(r, sender, "sender") && r.ReadVarI32(viewId, "view id");
}

void RequestOwnership::Write(ByteWriter& w) const { w.WriteVarI32(viewId); }
bool RequestOwnership::Read(ByteReader& r) { return r.ReadVarI32(viewId, "view id"); }

void OwnershipRequested::Write(ByteWriter& w) const {
    w.WriteVarI32(requester);
    w.WriteVarI32(viewId);
}
bool OwnershipRequested::Read(ByteReader& r) {
    return ReadActor(r, requester, "requester") && r.ReadVarI32(viewId, "view id");
}

void TransferOwnership::Write(ByteWriter& w) const {
    w.WriteVarI32(viewId);
    w.WriteVarI32(newOwner);
}
// ReadActor lets a newOwner of 0 through, which is how an object is handed back to the room.
// Whether the actor is present cannot be seen from the body.
bool TransferOwnership::Read(ByteReader& r) {
    return r.ReadVarI32(viewId, "view id") && ReadActor(r, newOwner, "new owner");
}

void OwnerChanged::Write(ByteWriter& w) const {
    w.WriteVarI32(sender);
    WriteIds(w, viewIds);
    w.WriteVarI32(owner);
}
bool OwnerChanged::Read(ByteReader& r) {
    return ReadActor(r, sender, "sender") && ReadIds(r, viewIds, "view ids") &&
           ReadActor(r, owner, "owner");
}

// ---- streams

void StreamSample::Write(ByteWriter& w) const {
    w.WriteVarI32(viewId);
    w.WriteVarU32(seq);
    w.WriteBytes(payload);
}
bool StreamSample::Read(ByteReader& r) {
    uint32_t s = 0;
    if (!r.ReadVarI32(viewId, "view id") || !r.ReadVarU32(s, "sequence")) return false;
    // `seq` has 16 bits while the varint can hold 32. Without the check 65536 would be cut to 0
    // and look like a sequence that has just wrapped.
    if (s > UINT16_MAX) return r.Fail(DecodeError::BadValue, "sequence");
    seq = static_cast<uint16_t>(s);
    return r.ReadBytes(payload, "stream payload");
}

void StreamSampleView::Write(ByteWriter& w) const {
    w.WriteVarI32(viewId);
    w.WriteVarU32(seq);
    w.WriteBytes(payload);
}
// Takes the same bytes as StreamSample::Read, so the two must be changed together. The difference
// is the payload, which here is a view of the input: it is valid only while the datagram's buffer
// lives and is not changed, and must be copied to be kept longer.
bool StreamSampleView::Read(ByteReader& r) {
    uint32_t s = 0;
    if (!r.ReadVarI32(viewId, "view id") || !r.ReadVarU32(s, "sequence")) return false;
    if (s > UINT16_MAX) return r.Fail(DecodeError::BadValue, "sequence");
    seq = static_cast<uint16_t>(s);
    return r.ReadBytesView(payload, "stream payload");
}

// Keeps a reference, so the vector must outlive the writer. A datagram with bytes in it is taken
// for a batch without a look at its first byte, so do not pass one that holds other framed
// messages. The count starts at 0 even then, and covers only what this writer adds, while size()
// is the whole datagram: a fresh batch has size 1 and count 0.
StreamBatchWriter::StreamBatchWriter(std::vector<uint8_t>& datagram) : datagram_(datagram) {
    if (datagram_.empty()) datagram_.push_back(static_cast<uint8_t>(MsgKind::StreamBatch));
}

// The sample's sequence number is not part of an item, so a receiver gets only the view id and the
// payload.
void StreamBatchWriter::Add(int32_t viewId, std::span<const uint8_t> payload) {
    ByteWriter w(datagram_);
    w.WriteVarI32(viewId);
    w.WriteBytes(payload);
    ++count_;
}

void StreamBatchWriter::EncodeItem(int32_t viewId, std::span<const uint8_t> payload,
                                   std::vector<uint8_t>& out) {
    // Clearing a vector keeps its capacity, so one buffer reused for many samples soon stops
    // allocating. `payload` must not point into `out`, whose contents are overwritten. The two
    // writes below have to match those in Add, as StreamBatchReader cannot tell the items apart.
    out.clear();
    ByteWriter w(out);
    w.WriteVarI32(viewId);
    w.WriteBytes(payload);
}

// Copies the bytes in unchecked and counts them as one item, so `item` must be exactly one result
// of EncodeItem. It must not point into the datagram itself, because the insert may move that
// memory.
void StreamBatchWriter::AddEncoded(std::span<const uint8_t> item) {
    datagram_.insert(datagram_.end(), item.begin(), item.end());
    ++count_;
}

bool StreamBatchReader::Next(StreamBatchItem& out) {
    // Both the end of the batch and a bad item give false, so look at status() after the loop to
    // tell them apart. Once an item has failed, later calls return false too: with no item count
    // or marker to go by, the start of the next item cannot be found.
    if (!r_.ok() || r_.AtEnd()) return false;
    return r_.ReadVarI32(out.viewId, "view id") && r_.ReadBytesView(out.payload, "stream payload");
}

}  // namespace net
