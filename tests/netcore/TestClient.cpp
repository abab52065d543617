/*
 * Turns what the transport delivers into typed messages that tests can query. Pump() drains the
 * transport events, Decode() splits each datagram into framed messages, and the decoded results
 * are appended to `inbox` in arrival order. Failures do not stop a test by themselves: they leave
 * a text in `decodeError`, where a later failure replaces an earlier one.
 */
#include "netcore/TestClient.h"

namespace net::test {

TestClient::TestClient(std::unique_ptr<ClientTransport> transport, std::string nickName)
    : nick(std::move(nickName)), transport_(std::move(transport)) {}

void TestClient::SayHello(const std::string& version) {
    Hello h;
    h.gameVersion = version;
    h.nickName = nick;
    Send(h);
}

// The bytes go out unencoded and unchecked, so a test can also send a datagram that no message
// would produce.
void TestClient::SendRaw(const std::vector<uint8_t>& datagram, Channel channel) {
    transport_->Send(channel, datagram);
}

void TestClient::Pump() {
    if (!reading) return;
    TransportEvent ev;
    while (transport_->Poll(ev)) {
        switch (ev.type) {
            case TransportEvent::Type::Connected: connected = true; break;
            case TransportEvent::Type::Disconnected:
                disconnected = true;
                reason = ev.reason;
                break;
            case TransportEvent::Type::Data: Decode(ev.data); break;
        }
    }
}

namespace {

// True means that the kind matched, not that decoding worked: a malformed body sets `error`, adds
// nothing to the inbox and still returns true. Otherwise the caller would report it as an
// unhandled kind.
template <class M>
bool DecodeInto(const FramedMessage& f, std::vector<ServerMessage>& inbox, std::string& error) {
    if (f.kind != M::kKind) return false;
    M m;
    const DecodeStatus s = DecodeMessage(f.body, m);
    if (!s.ok()) {
        error = s.Describe();
        return true;
    }
    inbox.emplace_back(std::move(m));
    return true;
}

template <class... Ms>
bool DecodeAny(const FramedMessage& f, std::vector<ServerMessage>& inbox, std::string& error) {
    // The fold stops at the first type whose kind matches, so a frame adds at most one message.
    return (DecodeInto<Ms>(f, inbox, error) || ...);
}

}  // namespace

void TestClient::Decode(const std::vector<uint8_t>& datagram) {
    DatagramReader reader(datagram, DatagramReader::Direction::ToClient);
    FramedMessage f;
    while (reader.Next(f)) {
        // A batch becomes one StreamItem per sample, so it bypasses the typed list below. Samples
        // read before a failure stay in the inbox.
        if (f.kind == MsgKind::StreamBatch) {
            streamDatagrams.push_back(datagram);
            StreamBatchReader batch(f.body);
            StreamBatchItem item;
            while (batch.Next(item)) {
                inbox.emplace_back(StreamItem{item.viewId, Bytes(item.payload.begin(), item.payload.end())});
            }
            if (!batch.status().ok()) decodeError = batch.status().Describe();
            continue;
        }
        const bool known =
            DecodeAny<Welcome, Goodbye, Pong, LobbyRoomList, LobbyRoomUpdate, JoinedRoom, LeftRoom,
                      OperationFailed, PlayerEntered, PlayerLeft, MasterChanged, NickChanged,
                      RoomSettingsChanged, RoomPropsChanged, RemoteCall, RoomEvent, Spawned,
                      Destroyed, OwnershipRequested, OwnerChanged, StreamSchedule>(f, inbox, decodeError);
        if (!known) decodeError = "unhandled kind";
        if (f.kind == MsgKind::JoinedRoom && !inbox.empty()) {
            // When decoding failed, the last entry is an older message, possibly of another type,
            // hence the get_if. The copy keeps `joined` valid after Clear() empties the inbox.
            if (auto* j = std::get_if<JoinedRoom>(&inbox.back())) joined = std::make_unique<JoinedRoom>(*j);
        }
    }
    if (!reader.ok()) decodeError = reader.status().Describe();
}

}  // namespace net::test
