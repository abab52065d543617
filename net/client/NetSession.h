#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/AppSystem.h"
#include "engine/core/Event.h"
#include "net/client/ClientSession.h"
#include "net/client/NetSessionConfig.h"
#include "net/client/RpcRecipient.h"
#include "net/client/SessionListener.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine

namespace net {

class NetworkView;

// The multiplayer session of one App: pumps the ClientSession at the start of the frame,
// writes the owned views' streams and flushes at its end, keeps the views by id, and makes
// and removes networked objects. Game code reaches it through the current App.
class NetSession : public engine::AppSystem, private SessionListener {
public:
    NetSession(engine::App& app, NetSessionConfig config);
    ~NetSession() override;
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // The current App's session, or null.
    static NetSession* Get();

    engine::App& app() const { return app_; }
    ClientSession& client() { return client_; }
    const ClientSession& client() const { return client_; }

    bool Connect() { return client_.Connect(); }
    void Disconnect() { client_.Disconnect(); }
    bool inRoom() const { return client_.inRoom(); }
    const RoomState& room() const { return client_.room(); }
    int32_t selfActor() const { return client_.selfActor(); }
    int32_t masterActor() const { return client_.masterActor(); }
    // Outside a room this client decides everything on its own.
    bool isMasterClient() const { return !client_.inRoom() || client_.isMasterClient(); }
    double ServerTime() const { return client_.ServerTime(); }

    void SetSendRate(double samplesPerSecond);
    double sendRate() const { return config_.sendRate; }
    // Stream samples go out just before the room's send points (the server's announced
    // schedule) so that one datagram carries the whole room's samples to each member. A frame
    // seldom ends there, so a loop waits between frames with WaitBetweenFrames: it wakes
    // when data comes (taken in at once, so server time stays true, and handled at the next
    // frame) and when the samples are due (SendDueStreams: the owned views written from the
    // last frame's state and sent). Without it the samples leave at the first frame end past
    // the point. SecondsToStreamSend: infinity while there is nothing to send (outside a room).
    void WaitBetweenFrames(double seconds);
    double SecondsToStreamSend() const;
    void SendDueStreams();
    void SetSpawnFilter(std::function<bool(const std::string&)> filter) {
        config_.spawnFilter = std::move(filter);
    }

    // ---- networked objects ----
    // Makes the object here at once from the App's template, with a view id from this
    // client's range, and tells the room. A room object (master only) is owned by the room
    // and controlled by whoever is master. Null, with a debug line, when it cannot.
    engine::GameObject* Instantiate(const std::string& templateName, glm::vec3 position,
                                    glm::quat rotation, const Array& spawnData = {},
                                    bool roomObject = false);
    // Destroys a networked object here and on every client; only its controller may.
    // A plain object is simply destroyed.
    void Destroy(engine::GameObject* object);
    NetworkView* FindView(int32_t viewId) const;
    const std::map<int32_t, NetworkView*>& views() const { return views_; }

    // ---- events (raised from the start of the frame) ----
    engine::Event<> Connected;
    engine::Event<const DisconnectInfo&> Disconnected;
    engine::Event<> JoinedLobby;
    engine::Event<> RoomListChanged;
    engine::Event<> JoinedRoom;
    engine::Event<> LeftRoom;
    engine::Event<ErrorCode, const std::string&> CreateRoomFailed;
    engine::Event<ErrorCode, const std::string&> JoinRoomFailed;
    engine::Event<ErrorCode, const std::string&> JoinRandomFailed;
    engine::Event<MsgKind, ErrorCode, const std::string&> OperationFailed;  // every refusal
    engine::Event<const PlayerInfo&> PlayerEntered;
    engine::Event<const PlayerInfo&> PlayerLeft;
    engine::Event<int32_t> MasterSwitched;  // the new master's actor
    engine::Event<int32_t, const std::string&> NickChanged;
    engine::Event<const Table&, int32_t> RoomPropertiesChanged;  // changed keys, sender
    engine::Event<int32_t> RoomSettingsChanged;                  // sender
    engine::Event<uint8_t, const Array&, int32_t> RoomEventReceived;  // code, payload, sender
    // The callbacks of one event code only.
    engine::Event<const Array&, int32_t>& RoomEventsOf(uint8_t code) { return roomEventsByCode_[code]; }

    // ---- AppSystem ----
    void BeginFrame() override;
    void EndFrame() override;

private:
    friend class NetworkView;
    void Register(NetworkView& view);
    void Unregister(NetworkView& view);
    void SendRpc(NetworkView& view, const std::string& method, RpcRecipient to, const Array& args);
    // Writes and queues the owned views' samples when their send time has come.
    bool WriteStreams();

    // Who a spawned object's views belong to, set before any of its components wakes up.
    struct SpawnIdentity {
        int32_t owner;
        int32_t creator;
        bool roomObject;
        const std::string& templateName;
        const Array& data;
        engine::GameObject* root;
    };
    static void Identify(NetworkView& view, int32_t viewId, const SpawnIdentity& identity);
    // The views of a fresh object, root first; one is added to the root when it has none.
    std::vector<NetworkView*> ViewsOf(engine::GameObject& object);
    int32_t AllocateViewId(const std::vector<int32_t>& taken);
    void DestroySpawned(NetworkView& primary);
    void DestroyAllSpawned();
    void Warn(const std::string& line) const;

    // SessionListener
    void OnConnected() override;
    void OnDisconnected(const DisconnectInfo& info) override;
    void OnJoinedLobby() override;
    void OnRoomListChanged() override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;
    void OnOperationFailed(MsgKind request, ErrorCode code, const std::string& text) override;
    void OnPlayerEntered(const PlayerInfo& player) override;
    void OnPlayerLeft(const PlayerInfo& player) override;
    void OnMasterChanged(int32_t newMaster, int32_t previousMaster) override;
    void OnNickChanged(int32_t actor, const std::string& nickName) override;
    void OnRoomSettingsChanged(int32_t sender) override;
    void OnRoomPropsChanged(const Table& changed, int32_t sender) override;
    void OnRemoteCall(const RemoteCall& call) override;
    void OnRoomEvent(const RoomEvent& event) override;
    void OnSpawned(const Spawned& spawn) override;
    void OnDestroyed(const Destroyed& destroy) override;
    void OnOwnershipRequested(const OwnershipRequested& request) override;
    void OnOwnerChanged(const OwnerChanged& change) override;
    void OnStreamSample(int32_t viewId, std::span<const uint8_t> payload) override;

    engine::App& app_;
    NetSessionConfig config_;
    ClientSession client_;
    std::map<int32_t, NetworkView*> views_;
    std::map<uint8_t, engine::Event<const Array&, int32_t>> roomEventsByCode_;
    int32_t lastAllocated_ = 0;  // ids go round the range, so a freed one is not reused at once
    double nextStreamSeconds_ = 0;  // on the session's clock
    std::vector<uint8_t> sampleBuffer_;
};

}  // namespace net
