// What the server said, turned into the App's events, objects and calls.
#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "net/client/StreamTimestamp.h"
#include "net/client/WireMath.h"

namespace net {

void NetSession::OnConnected() { Connected.Invoke(); }

void NetSession::OnDisconnected(const DisconnectInfo& info) {
    // The sweep comes before the event, so whatever a handler creates in response is not removed
    // along with the old room's objects. OnLeftRoom keeps the same order.
    DestroyAllSpawned();
    Disconnected.Invoke(info);
}

void NetSession::OnJoinedLobby() { JoinedLobby.Invoke(); }
void NetSession::OnRoomListChanged() { RoomListChanged.Invoke(); }
void NetSession::OnJoinedRoom() { JoinedRoom.Invoke(); }

void NetSession::OnLeftRoom() {
    DestroyAllSpawned();
    LeftRoom.Invoke();
}

void NetSession::OnOperationFailed(MsgKind request, ErrorCode code, const std::string& text) {
    // A refused CreateRoom raises two events, CreateRoomFailed and then OperationFailed. A request
    // without an event of its own raises only the second.
    if (request == MsgKind::CreateRoom) CreateRoomFailed.Invoke(code, text);
    else if (request == MsgKind::JoinRoom) JoinRoomFailed.Invoke(code, text);
    else if (request == MsgKind::JoinRandomRoom) JoinRandomFailed.Invoke(code, text);
    OperationFailed.Invoke(request, code, text);
}

void NetSession::OnPlayerEntered(const PlayerInfo& player) { PlayerEntered.Invoke(player); }
void NetSession::OnPlayerLeft(const PlayerInfo& player) { PlayerLeft.Invoke(player); }
void NetSession::OnMasterChanged(int32_t newMaster, int32_t) { MasterSwitched.Invoke(newMaster); }
void NetSession::OnNickChanged(int32_t actor, const std::string& nickName) {
    NickChanged.Invoke(actor, nickName);
}
void NetSession::OnRoomSettingsChanged(int32_t sender) { RoomSettingsChanged.Invoke(sender); }
void NetSession::OnRoomPropsChanged(const Table& changed, int32_t sender) {
    RoomPropertiesChanged.Invoke(changed, sender);
}

void NetSession::OnRemoteCall(const RemoteCall& call) {
    NetworkView* view = FindView(call.viewId);
    if (!view) {
        Warn(fmt::format("RPC \"{}\" on view {} from actor {} dropped: no such view", call.method,
                         call.viewId, call.sender));
        return;
    }
    view->ReceiveRpc(call.sender, call.method, call.args);
}

void NetSession::OnRoomEvent(const RoomEvent& event) {
    RoomEventReceived.Invoke(event.code, event.payload, event.sender);
    // Uses find rather than [], so a code nobody asked for through RoomEventsOf adds no entry to
    // the map.
    if (auto it = roomEventsByCode_.find(event.code); it != roomEventsByCode_.end())
        it->second.Invoke(event.payload, event.sender);
}

void NetSession::OnSpawned(const Spawned& spawn) {
    const int32_t firstId = spawn.viewIds.empty() ? 0 : spawn.viewIds.front();
    auto refuse = [&](const std::string& why) {
        Warn(fmt::format("spawn of '{}' (view {}) from actor {} dropped: {}", spawn.templateName,
                         firstId, spawn.creator, why));
    };
    // These checks come before anything is made, so a refused spawn leaves only a debug line
    // behind. An unset filter lets the name through to the template check.
    if (config_.spawnFilter && !config_.spawnFilter(spawn.templateName)) return refuse("refused by the spawn filter");
    if (!app_.templates().Has(spawn.templateName)) return refuse("no such template");
    if (spawn.viewIds.empty()) return refuse("no view ids");
    for (int32_t id : spawn.viewIds)
        if (views_.count(id)) return refuse(fmt::format("view id {} is in use", id));

    engine::App::Scope scope(app_);
    engine::World& world = app_.world();
    // The batch holds back Awake until the views have their ids, because NetworkView::Awake
    // registers only a view whose id is not 0. Nothing returns between here and EndBatch, so the
    // batch is closed after a null object or a mismatch too.
    world.BeginBatch();
    engine::GameObject* object = app_.templates().Instantiate(
        spawn.templateName, FromWire(spawn.position), FromWire(spawn.rotation));
    if (object) {
        std::vector<NetworkView*> views = ViewsOf(*object);
        // Ids are matched to views by position, so the counts must agree. A template with 3 views
        // and a spawn with 2 ids would leave one view without an identity, so the whole object
        // goes.
        if (views.size() != spawn.viewIds.size()) {
            refuse(fmt::format("the template has {} views, the spawn {}", views.size(), spawn.viewIds.size()));
            world.Destroy(object);
        } else {
            // Holds references to the spawn's template name and data, so it must not outlive this
            // call.
            const SpawnIdentity identity{spawn.owner, spawn.creator, spawn.roomObject,
                                         spawn.templateName, spawn.data, object};
            // ViewsOf puts the root first: with ids 2001 and 2002 the root view gets 2001 and the
            // next one 2002.
            for (size_t i = 0; i < views.size(); ++i) Identify(*views[i], spawn.viewIds[i], identity);
        }
    }
    world.EndBatch();
}

void NetSession::OnDestroyed(const Destroyed& destroy) {
    // An unknown id is passed over silently; the spawn may have been refused here.
    if (NetworkView* view = FindView(destroy.viewId)) DestroySpawned(*view);
}

void NetSession::OnOwnershipRequested(const OwnershipRequested& request) {
    NetworkView* view = FindView(request.viewId);
    if (!view) return;
    // The event is raised before the flag is read, so a handler can still turn
    // grantOwnershipOnRequest on or off for this very request.
    view->OwnershipRequested.Invoke(request.requester);
    // isMine also holds for the master while the room owns the view, so with owner 0 the master
    // hands it to the requester. A requester who already owns it causes no transfer.
    if (view->grantOwnershipOnRequest && view->isMine() && view->ownerActor() != request.requester)
        client_.TransferOwnership(view->viewId(), request.requester);
}

void NetSession::OnOwnerChanged(const OwnerChanged& change) {
    for (int32_t id : change.viewIds)
        if (NetworkView* view = FindView(id)) view->SetOwner(change.owner);
}

void NetSession::OnStreamSample(int32_t viewId, std::span<const uint8_t> payload) {
    NetworkView* view = FindView(viewId);
    // Samples of an object this client refused keep coming; they are not worth a line each.
    if (!view || view->isMine()) return;
    StreamReader stream(payload, config_.session.codecLimits);
    uint32_t stamp = 0;
    if (!stream.ReadU32(stamp, "stream timestamp")) {
        Warn(fmt::format("stream sample for view {} dropped: {}", viewId, stream.status().Describe()));
        return;
    }
    // The stamp has been consumed, so the stream now stands at the first observer's data. The raw
    // stamp goes along for ordering, the decoded server time for the observers.
    view->ReadSample(stream, stamp, DecodeStreamTimestamp(stamp, client_.ServerTime()));
}

}  // namespace net
