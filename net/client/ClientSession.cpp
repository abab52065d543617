/*
 * Runs the client's end of a connection as a small state machine over a replaceable transport.
 * Connect starts the transport, Service takes its events and moves the state on, and the request
 * methods only put messages into the reliable or unreliable batch, which Flush later sends. The
 * owner therefore has to keep calling both Service and Flush. When the transport reports its end,
 * HandleTransportDisconnect works out the cause, clears the session and tells the listener last.
 */
#include "net/client/ClientSession.h"

#include <chrono>
#include <thread>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace net {

namespace {

// A steady clock does not jump when the system time is changed, so ping intervals measured with it
// hold.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A shutdown keeps its own cause at any stage. Otherwise the same goodbye means refused before the
// welcome and kicked after it.
DisconnectCause CauseOfGoodbye(DisconnectReason reason, bool welcomed) {
    if (reason == DisconnectReason::ServerShutdown) return DisconnectCause::ServerShutdown;
    return welcomed ? DisconnectCause::Kicked : DisconnectCause::Refused;
}

}  // namespace

const char* SessionStateName(ClientSession::State state) {
    switch (state) {
        case ClientSession::State::Disconnected: return "disconnected";
        case ClientSession::State::Connecting: return "connecting";
        case ClientSession::State::Handshaking: return "handshaking";
        case ClientSession::State::Connected: return "connected";
        case ClientSession::State::Disconnecting: return "disconnecting";
    }
    return "unknown";
}

ClientSession::ClientSession(ClientSessionConfig config)
    : config_(std::move(config)),
      reliable_(config_.maxReliableDatagramBytes),
      unreliable_(config_.maxUnreliableDatagramBytes),
      nickName_(config_.nickName) {
    // LocalTime calls the clock without a check, so it has to be filled in here.
    if (!config_.clock) config_.clock = SteadySeconds;
}

// Sends what is still queued before leaving. The listener hears nothing of this, as no event is
// polled any more.
ClientSession::~ClientSession() {
    if (transport_ && state_ != State::Disconnected) {
        Flush();
        transport_->Disconnect(DisconnectReason::ClientLeft);
    }
}

double ClientSession::LocalTime() const { return config_.clock(); }

void ClientSession::Warn(const std::string& line) const {
    if (config_.log) config_.log(line);
    else spdlog::warn("{}", line);
}

// A message asked for in any state but Connected is dropped with a warning, not kept for later.
// The hello is added to its batch directly, because it has to leave while the session is still
// handshaking.
template <class M>
void ClientSession::Queue(Channel channel, const M& message) {
    if (state_ != State::Connected) {
        Warn(fmt::format("{} not sent: session is {}", M::kName, SessionStateName(state_)));
        return;
    }
    (channel == Channel::Reliable ? reliable_ : unreliable_).Add(message);
}

// ---- connection -------------------------------------------------------------------------

bool ClientSession::Connect() {
    if (state_ != State::Disconnected) {
        Warn(fmt::format("Connect ignored: session is {}", SessionStateName(state_)));
        return false;
    }
    if (!config_.transportFactory) {
        Warn("Connect failed: no transport configured");
        return false;
    }
    transport_ = config_.transportFactory();
    if (!transport_ || !transport_->Connect()) {
        Warn("Connect failed: the transport could not start");
        // The other methods take a null transport to mean there is nothing to poll or send, so a
        // failed one must not stay.
        transport_.reset();
        return false;
    }
    state_ = State::Connecting;
    // Leftovers of the previous connection go before the first event: an old ownRequest_ or
    // goodbye_ would give the next disconnect the wrong cause, and old batches would be sent to
    // the new server.
    ownRequest_ = false;
    welcomed_ = false;
    goodbye_.reset();
    held_.clear();
    clock_.Reset();
    reliable_.Clear();
    unreliable_.Clear();
    return true;
}

void ClientSession::Disconnect() {
    if (!transport_ || state_ == State::Disconnected || state_ == State::Disconnecting) return;
    // Must come before the state changes, since Flush does nothing once the session is
    // disconnecting. The state turns to Disconnected only when the transport's own event is
    // handled.
    Flush();
    ownRequest_ = true;
    state_ = State::Disconnecting;
    transport_->Disconnect(DisconnectReason::ClientLeft);
}

void ClientSession::Service() {
    // What was held back or taken early goes first, in the order it came.
    while (!held_.empty() && !Holding()) {
        // Taken out of the queue before it is handled: a disconnect clears held_, which would
        // destroy the event still in use.
        Arrival arrival = std::move(held_.front());
        held_.pop_front();
        HandleEvent(arrival.event, arrival.at);
    }
    TransportEvent event;
    // A disconnect inside the loop drops the transport; whatever followed it is stale.
    while (transport_ && transport_->Poll(event)) {
        if (event.type == TransportEvent::Type::Data) bytesReceived_ += event.data.size();
        // While anything is waiting, new events line up behind it, even if the hold has just
        // ended, so the order of arrival is kept. Each carries the time it was taken, not the time
        // it is handled.
        if (Holding() || !held_.empty()) held_.push_back({std::move(event), LocalTime()});
        else HandleEvent(event, LocalTime());
    }
}

// Takes events off the transport without acting on them; Service handles them later with the
// arrival times noted here.
void ClientSession::Receive() {
    TransportEvent event;
    while (transport_ && transport_->Poll(event)) {
        if (event.type == TransportEvent::Type::Data) bytesReceived_ += event.data.size();
        // Read before the event is moved away. Since the disconnect is only stored, the transport
        // stays in place and the loop has to stop by itself.
        const bool last = event.type == TransportEvent::Type::Disconnected;
        held_.push_back({std::move(event), LocalTime()});
        if (last) break;
    }
}

// With no transport the thread sleeps for the time given, so a loop that waits here does not spin.
void ClientSession::WaitForData(double seconds) {
    if (seconds <= 0) return;
    if (transport_ && transport_->Wait(seconds)) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void ClientSession::HandleEvent(TransportEvent& event, double arrivedAt) {
    arrivedAt_ = arrivedAt;
    switch (event.type) {
        case TransportEvent::Type::Connected: {
            state_ = State::Handshaking;
            net::Hello hello;
            hello.gameVersion = config_.gameVersion;
            hello.nickName = nickName_;
            // Only queued here; it leaves with the next Flush.
            reliable_.Add(hello);
            break;
        }
        case TransportEvent::Type::Data:
            HandleDatagram(event);
            break;
        case TransportEvent::Type::Disconnected:
            HandleTransportDisconnect(event.reason);
            break;
    }
}

void ClientSession::Flush() {
    if (!transport_ || state_ == State::Disconnected || state_ == State::Disconnecting) return;
    const double now = LocalTime();
    if (state_ == State::Connected && now >= nextPingSeconds_) {
        // Stamped as it leaves, so the frame's own duration stays out of the round trip.
        unreliable_.Add(Ping{.clientTime = now});
        ++pingsSent_;
        // The count has already gone up, so with firstPings at 5 the first four pings are followed
        // by the short interval and the fifth by the normal one.
        nextPingSeconds_ = now + (pingsSent_ < config_.firstPings ? config_.firstPingIntervalSeconds
                                                                  : config_.pingIntervalSeconds);
    }
    auto sendOn = [this](Channel channel) {
        return [this, channel](std::span<const uint8_t> datagram) {
            // Only datagrams the transport accepted are counted.
            if (transport_->Send(channel, datagram)) bytesSent_ += datagram.size();
        };
    };
    reliable_.Drain(sendOn(Channel::Reliable));
    unreliable_.Drain(sendOn(Channel::Unreliable));
    transport_->Flush();
}

void ClientSession::HandleTransportDisconnect(DisconnectReason reason) {
    DisconnectInfo info;
    info.reason = reason;
    // The order decides the cause: the client's own request outranks a goodbye from the server,
    // and a goodbye outranks what the transport reports, because it says more than a closed
    // connection does.
    if (ownRequest_) {
        info.cause = DisconnectCause::ClientRequest;
    } else if (goodbye_) {
        info.reason = goodbye_->reason;
        info.cause = CauseOfGoodbye(goodbye_->reason, welcomed_);
        info.text = goodbye_->text;
    } else if (state_ == State::Connecting || reason == DisconnectReason::ConnectFailed) {
        info.cause = DisconnectCause::ConnectFailed;
    } else {
        info.cause = DisconnectCause::Lost;
    }
    // The listener gets the reason's name when the goodbye brought no text or there was none.
    if (info.text.empty()) info.text = DisconnectReasonName(info.reason);

    state_ = State::Disconnected;
    transport_.reset();
    held_.clear();
    reliable_.Clear();
    unreliable_.Clear();
    ClearRoom();
    inLobby_ = false;
    lobbyRequested_ = false;
    lobbyRooms_.clear();
    lobbyListing_ = false;
    connectionId_ = 0;
    // Called after everything is cleared, so a listener that calls Connect from here finds the
    // session disconnected and nothing wipes the new attempt afterwards.
    listener_->OnDisconnected(info);
}

// ---- requests -----------------------------------------------------------------------------

void ClientSession::JoinLobby() {
    if (inLobby_) {
        // Already there: the caller still wants to hear it, as after a fresh join.
        listener_->OnJoinedLobby();
        listener_->OnRoomListChanged();
        return;
    }
    lobbyRequested_ = true;
    Queue(Channel::Reliable, net::JoinLobby{});
}

void ClientSession::LeaveLobby() {
    // A join that was asked for but not yet confirmed can be left too. The local lobby state is
    // dropped at once, without waiting for an answer.
    if (!inLobby_ && !lobbyRequested_) return;
    Queue(Channel::Reliable, net::LeaveLobby{});
    inLobby_ = false;
    lobbyRequested_ = false;
    lobbyRooms_.clear();
    lobbyListing_ = false;
}

void ClientSession::CreateRoom(const net::CreateRoom& request) {
    joining_ = true;
    Queue(Channel::Reliable, request);
}

void ClientSession::JoinRoom(const std::string& name, const std::string& password) {
    joining_ = true;
    Queue(Channel::Reliable, net::JoinRoom{.name = name, .password = password});
}

void ClientSession::JoinRandomRoom(const Table& expectedProps, uint8_t expectedMaxPlayers) {
    joining_ = true;
    Queue(Channel::Reliable,
          net::JoinRandomRoom{.expectedProps = expectedProps, .expectedMaxPlayers = expectedMaxPlayers});
}

void ClientSession::LeaveRoom() { Queue(Channel::Reliable, net::LeaveRoom{}); }

void ClientSession::SetRoomProperties(const Table& props, const Table& expected) {
    Queue(Channel::Reliable, SetRoomProps{.props = props, .expected = expected});
}

void ClientSession::SetRoomSettings(std::optional<uint8_t> maxPlayers, std::optional<bool> open,
                                    std::optional<bool> visible) {
    // A setting left as nullopt is sent as nullopt; no current value is filled in for it.
    Queue(Channel::Reliable,
          net::SetRoomSettings{.maxPlayers = maxPlayers, .open = open, .visible = visible});
}

void ClientSession::SetNickName(const std::string& nickName) {
    // Stored in every state, so the hello of a later connection carries the new name as well.
    nickName_ = nickName;
    // Before the hello it simply travels in the hello.
    if (state_ == State::Connected) Queue(Channel::Reliable, net::SetNickName{.nickName = nickName});
}

void ClientSession::SendRpc(int32_t viewId, const std::string& method, RpcTarget target,
                            int32_t targetActor, const Array& args) {
    Queue(Channel::Reliable, Rpc{.viewId = viewId, .method = method, .target = target,
                                 .targetActor = targetActor, .args = args});
}

void ClientSession::RaiseEvent(uint8_t code, const Array& payload) {
    Queue(Channel::Reliable, net::RaiseEvent{.code = code, .payload = payload});
}

void ClientSession::SendSpawn(const Spawn& spawn) { Queue(Channel::Reliable, spawn); }

void ClientSession::SendDestroy(int32_t viewId) { Queue(Channel::Reliable, net::Destroy{.viewId = viewId}); }

void ClientSession::RequestOwnership(int32_t viewId) {
    Queue(Channel::Reliable, net::RequestOwnership{.viewId = viewId});
}

void ClientSession::TransferOwnership(int32_t viewId, int32_t newOwner) {
    Queue(Channel::Reliable, net::TransferOwnership{.viewId = viewId, .newOwner = newOwner});
}

void ClientSession::SendStreamSample(int32_t viewId, uint16_t seq, std::span<const uint8_t> payload) {
    // Samples go unreliably, unlike the other requests here, as a newer one soon replaces one that
    // is lost. The bytes are copied into the message, so it does not lean on the caller's buffer.
    Queue(Channel::Unreliable,
          StreamSample{.viewId = viewId, .seq = seq, .payload = Bytes(payload.begin(), payload.end())});
}

}  // namespace net
