#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "net/client/ClientSessionConfig.h"
#include "net/client/DisconnectInfo.h"
#include "net/client/OutgoingBatch.h"
#include "net/client/RoomState.h"
#include "net/client/ServerClock.h"
#include "net/client/SessionListener.h"
#include "net/protocol/Messages.h"
#include "net/transport/Transport.h"

namespace net {

// The client end of the room service (net/PROTOCOL.md) over one ClientTransport.
// Requests are queued and go out on Flush(), one datagram per channel in the usual case;
// what the server sent is handled by Service(), which is the only place the listener is
// called from. Single-threaded; knows nothing of the engine.
class ClientSession {
public:
    enum class State : uint8_t { Disconnected, Connecting, Handshaking, Connected, Disconnecting };

    explicit ClientSession(ClientSessionConfig config);
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    void SetListener(SessionListener* listener) { listener_ = listener ? listener : &fallbackListener_; }

    // Starts a new connection; false (with a log line) when it cannot even start, or when
    // a connection is already up or under way.
    bool Connect();
    // Sends what is queued and closes; OnDisconnected(ClientRequest) follows from Service().
    void Disconnect();
    // Takes what arrived and reports it to the listener.
    void Service();
    // Takes what arrived without handling it (Service will, in order), noting when it came:
    // a loop that waits between frames calls it on waking, so a pong's round trip is the
    // network's and not the rest of the frame's (server time would lag by half a frame).
    void Receive();
    // Waits up to `seconds` for data from the server (the transport's wait, or a sleep).
    void WaitForData(double seconds);
    // Sends the queued messages and any due ping.
    void Flush();
    // While `predicate` holds, what arrives waits, in order, for a later Service(): a
    // client loading the room's scene takes the room's objects and calls after the load.
    void HoldIncomingWhile(std::function<bool()> predicate) { holdWhile_ = std::move(predicate); }

    // ---- lobby and rooms (answers arrive through the listener) ----
    void JoinLobby();
    void LeaveLobby();
    void CreateRoom(const net::CreateRoom& request);
    void JoinRoom(const std::string& name, const std::string& password = "");
    void JoinRandomRoom(const Table& expectedProps = {}, uint8_t expectedMaxPlayers = 0);
    void LeaveRoom();
    // Merges `props` (a null value removes the key). With `expected`, the server changes
    // nothing unless every expected key holds that value now.
    void SetRoomProperties(const Table& props, const Table& expected = {});
    void SetRoomSettings(std::optional<uint8_t> maxPlayers, std::optional<bool> open,
                         std::optional<bool> visible);
    void SetNickName(const std::string& nickName);

    // ---- room traffic ----
    void SendRpc(int32_t viewId, const std::string& method, RpcTarget target,
                 int32_t targetActor, const Array& args);
    void RaiseEvent(uint8_t code, const Array& payload);
    void SendSpawn(const Spawn& spawn);
    void SendDestroy(int32_t viewId);
    void RequestOwnership(int32_t viewId);
    void TransferOwnership(int32_t viewId, int32_t newOwner);
    void SendStreamSample(int32_t viewId, uint16_t seq, std::span<const uint8_t> payload);

    // ---- state ----
    State state() const { return state_; }
    bool connected() const { return state_ == State::Connected; }
    bool inLobby() const { return inLobby_; }
    bool inRoom() const { return inRoom_; }
    bool joining() const { return joining_; }
    const RoomState& room() const { return room_; }  // empty outside a room
    int32_t selfActor() const { return room_.selfActor; }
    int32_t masterActor() const { return room_.masterActor; }
    bool isMasterClient() const { return inRoom_ && room_.selfActor == room_.masterActor; }
    const std::map<std::string, RoomInfo>& lobbyRooms() const { return lobbyRooms_; }
    const std::string& nickName() const { return nickName_; }
    uint32_t connectionId() const { return connectionId_; }
    const std::string& serverVersion() const { return serverVersion_; }
    const std::string& gameVersion() const { return config_.gameVersion; }

    // The room's stream schedule, once the server told it (in a room).
    const std::optional<StreamSchedule>& streamSchedule() const { return streamSchedule_; }
    // For a client that sends a sample every `intervalSeconds`: the local time, at or after
    // `localSeconds`, to send the next one so that it lands in the room's batch with its
    // roommates' (just before one of the room's send points). Without a schedule or a
    // synced clock: `localSeconds`.
    double NextStreamSendTime(double localSeconds, double intervalSeconds) const;

    double LocalTime() const;
    double ServerTime() const { return clock_.ServerTime(LocalTime()); }
    double roundTripSeconds() const { return clock_.roundTripSeconds(); }
    bool timeSynced() const { return clock_.synced(); }

    // Datagram bytes handed to and taken from the transport (without its own headers).
    uint64_t bytesSent() const { return bytesSent_; }
    uint64_t bytesReceived() const { return bytesReceived_; }
    ClientTransport* transport() { return transport_.get(); }

private:
    template <class M>
    void Queue(Channel channel, const M& message);
    template <class M>
    bool Decode(std::span<const uint8_t> body, M& out);
    bool Holding() const { return holdWhile_ && holdWhile_(); }
    struct Arrival {
        TransportEvent event;
        double at;  // local time it was taken from the transport
    };
    void HandleEvent(TransportEvent& event, double arrivedAt);
    void HandleDatagram(const TransportEvent& event);
    void HandleMessage(const FramedMessage& message);
    void HandleStreamBatch(std::span<const uint8_t> body);
    void HandleWelcome(const Welcome& m);
    void HandleJoinedRoom(const JoinedRoom& m);
    void HandleTransportDisconnect(DisconnectReason reason);
    void ClearRoom();
    void Warn(const std::string& line) const;

    ClientSessionConfig config_;
    SessionListener fallbackListener_;
    SessionListener* listener_ = &fallbackListener_;
    std::unique_ptr<ClientTransport> transport_;
    OutgoingBatch reliable_;
    OutgoingBatch unreliable_;
    ServerClock clock_;
    std::function<bool()> holdWhile_;
    std::deque<Arrival> held_;  // taken from the transport, not yet handled
    double arrivedAt_ = 0;      // of the event being handled

    State state_ = State::Disconnected;
    bool ownRequest_ = false;
    bool welcomed_ = false;
    std::optional<Goodbye> goodbye_;
    uint32_t connectionId_ = 0;
    std::string serverVersion_;
    std::string nickName_;

    bool inLobby_ = false;
    bool lobbyRequested_ = false;
    std::map<std::string, RoomInfo> lobbyRooms_;
    bool lobbyListing_ = false;  // room list chunks are arriving; the last completes it
    bool inRoom_ = false;
    bool joining_ = false;
    RoomState room_;
    std::optional<StreamSchedule> streamSchedule_;

    int pingsSent_ = 0;
    double nextPingSeconds_ = 0;
    uint64_t bytesSent_ = 0;
    uint64_t bytesReceived_ = 0;
};

const char* SessionStateName(ClientSession::State state);

}  // namespace net
