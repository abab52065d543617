// Feeds arbitrary bytes to the datagram and message decoders. The first byte picks the
// direction. Decoders must fail cleanly; whatever decodes must survive encode → decode
// unchanged (compared by re-encoding, so NaNs compare too).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "net/protocol/ByteReader.h"
#include "net/protocol/Messages.h"

namespace {

using namespace net;

// Serialises a message body into a fresh buffer, giving TryDecode bytes it can compare where
// comparing fields would fail on a NaN.
template <class M>
std::vector<uint8_t> Body(const M& m) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    m.Write(w);
    return out;
}

// Returns whether the kind matched, not whether decoding worked: a body that is refused still
// gives true, because no other type in the list needs to try it.
template <class M>
bool TryDecode(const FramedMessage& f) {
    if (f.kind != M::kKind) return false;
    M m;
    if (!DecodeMessage(f.body, m).ok()) return true;
    const std::vector<uint8_t> once = Body(m);
    M again;
    // These bytes came from our own encoder, so a refusal here means Write and the decoder
    // disagree, whereas a refusal of the raw input above is an ordinary outcome.
    if (!DecodeMessage(once, again).ok()) std::abort();
    if (Body(again) != once) std::abort();
    return true;
}

// The fold over || stops at the first type whose kind matches. A kind outside the list runs
// through every type and is dropped without effect.
template <class... Ms>
void DecodeOneOf(const FramedMessage& f) {
    (TryDecode<Ms>(f) || ...);
}

void FuzzDatagram(std::span<const uint8_t> data, DatagramReader::Direction direction) {
    DatagramReader reader(data, direction, 65536);
    FramedMessage f;
    while (reader.Next(f)) {
        // Batches are not re-encoded; what is checked is that each item's payload lies inside the
        // frame's body. A payload ending exactly at the body's end passes.
        if (f.kind == MsgKind::StreamBatch) {
            StreamBatchReader batch(f.body);
            StreamBatchItem item;
            while (batch.Next(item)) {
                if (item.payload.data() < f.body.data() ||
                    item.payload.data() + item.payload.size() > f.body.data() + f.body.size()) {
                    std::abort();
                }
            }
            continue;
        }
        if (direction == DatagramReader::Direction::ToServer) {
            DecodeOneOf<Hello, Ping, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinRandomRoom,
                        LeaveRoom, SetNickName, SetRoomSettings, SetRoomProps, Rpc, RaiseEvent,
                        Spawn, Destroy, RequestOwnership, TransferOwnership, StreamSample>(f);
        } else {
            DecodeOneOf<Welcome, Goodbye, Pong, LobbyRoomList, LobbyRoomUpdate, JoinedRoom, LeftRoom,
                        OperationFailed, PlayerEntered, PlayerLeft, MasterChanged, NickChanged,
                        RoomSettingsChanged, RoomPropsChanged, RemoteCall, RoomEvent, Spawned,
                        Destroyed, OwnershipRequested, OwnerChanged, StreamSchedule>(f);
        }
    }
}

void FuzzValue(std::span<const uint8_t> data) {
    ByteReader r(data);
    Value v;
    if (!r.ReadValue(v)) return;
    ByteWriter once;
    once.WriteValue(v);
    ByteReader r2(once.buffer());
    Value again;
    // Bytes left over in the first read are accepted, since the input is arbitrary. After our own
    // encoding the reader must consume everything, or the writer and reader differ on the value's
    // length.
    if (!r2.ReadValue(again) || !r2.AtEnd()) std::abort();
    ByteWriter twice;
    twice.WriteValue(again);
    if (twice.buffer() != once.buffer()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a selector byte there is nothing to do, and size - 1 below would wrap round to a
    // huge length.
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: FuzzDatagram(rest, DatagramReader::Direction::ToServer); break;
        case 1: FuzzDatagram(rest, DatagramReader::Direction::ToClient); break;
        default: FuzzValue(rest); break;
    }
    return 0;
}
