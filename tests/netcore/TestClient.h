#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "net/protocol/Messages.h"
#include "net/transport/Transport.h"

namespace net::test {

// A relayed stream sample as a client sees it.
struct StreamItem {
    int32_t viewId = 0;
    Bytes payload;
};

using ServerMessage =
    std::variant<Welcome, Goodbye, Pong, LobbyRoomList, LobbyRoomUpdate, JoinedRoom, LeftRoom,
                 OperationFailed, PlayerEntered, PlayerLeft, MasterChanged, NickChanged,
                 RoomSettingsChanged, RoomPropsChanged, RemoteCall, RoomEvent, Spawned, Destroyed,
                 OwnershipRequested, OwnerChanged, StreamSchedule, StreamItem>;

// A bare protocol client for the server tests: sends messages as given and keeps every
// decoded server message in arrival order. A decode failure is a test failure (decodeError).
class TestClient {
public:
    explicit TestClient(std::unique_ptr<ClientTransport> transport, std::string nick = "p");

    void Connect() { transport_->Connect(); }
    void SayHello(const std::string& version = "1");
    void Disconnect() { transport_->Disconnect(DisconnectReason::ClientLeft); }

    template <class M>
    void Send(const M& m, Channel channel = Channel::Reliable) {
        SendRaw(EncodeDatagram(m), channel);
    }
    void SendRaw(const std::vector<uint8_t>& datagram, Channel channel = Channel::Reliable);

    // Takes every pending transport event (none while `reading` is off: a client that does
    // not take what it is sent).
    void Pump();

    template <class M>
    std::vector<M> All() const {
        std::vector<M> out;
        for (const ServerMessage& m : inbox) {
            if (const M* x = std::get_if<M>(&m)) out.push_back(*x);
        }
        return out;
    }
    template <class M>
    const M* Last() const {
        for (auto it = inbox.rbegin(); it != inbox.rend(); ++it) {
            if (const M* x = std::get_if<M>(&*it)) return x;
        }
        return nullptr;
    }
    template <class M>
    size_t Count() const { return All<M>().size(); }
    void Clear() { inbox.clear(); }

    int32_t actor() const { return joined ? joined->selfActor : 0; }

    std::string nick;
    std::vector<ServerMessage> inbox;
    std::vector<std::vector<uint8_t>> streamDatagrams;  // raw batches, for size checks
    std::unique_ptr<JoinedRoom> joined;  // the latest JoinedRoom
    bool reading = true;
    bool connected = false;
    bool disconnected = false;
    DisconnectReason reason = DisconnectReason::Unknown;
    std::string decodeError;

private:
    void Decode(const std::vector<uint8_t>& datagram);

    std::unique_ptr<ClientTransport> transport_;
};

}  // namespace net::test
