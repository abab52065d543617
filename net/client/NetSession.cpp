/*
 * Ties the room connection to the engine's frame and its networked objects. BeginFrame handles
 * what arrived; EndFrame samples the views this client controls and flushes, and WaitBetweenFrames
 * does the same for samples that fall due while the loop idles. The map views_, from view id to
 * view, is what these paths share: Register and Unregister maintain it, WriteStreams walks it, and
 * destroying a spawned object takes its views out. Instantiate gives an object's views their ids
 * and identity before its components wake, then announces the spawn if the client is in a room.
 */
#include "net/client/NetSession.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "net/client/NetworkView.h"
#include "net/client/StreamTimestamp.h"
#include "net/client/WireMath.h"
#include "net/protocol/ViewIds.h"

namespace net {

namespace {

constexpr int32_t kViewsPerActor = kViewIdsPerActor;
constexpr size_t kMaxViewsPerSpawn = 16;

// A log function already in the config wins. The default one holds a reference to the app, so the
// app must outlive the session.
ClientSessionConfig WithAppLog(ClientSessionConfig config, engine::App& app) {
    if (!config.log) config.log = [&app](const std::string& line) { app.log().Warning(line); };
    return config;
}

}  // namespace

// client_ is built from config_, since the parameter has been moved from by then; config_ must
// therefore be declared before client_.
NetSession::NetSession(engine::App& app, NetSessionConfig config)
    : app_(app), config_(std::move(config)), client_(WithAppLog(config_.session, app)) {
    client_.SetListener(this);
    // A callback that asked for a scene load gets the rest of the room's traffic after it:
    // the spawns and buffered calls of a room just joined belong to the room's scene.
    client_.HoldIncomingWhile([this] { return app_.scenes().loadPending(); });
}

// Views may outlive the session, so each is marked unregistered. Calling Unregister here would
// erase from the map during the walk. The listener is reset so that client_ cannot call back into
// an object being destroyed.
NetSession::~NetSession() {
    for (auto& [id, view] : views_) view->registered_ = false;
    client_.SetListener(nullptr);
}

NetSession* NetSession::Get() {
    engine::App* app = engine::App::Current();
    return app ? app->GetSystem<NetSession>() : nullptr;
}

void NetSession::Warn(const std::string& line) const { app_.log().Warning(line); }

// A refused rate leaves the old one in force. WriteStreams divides by the rate, so zero must never
// get in; a new rate counts from the next round of samples.
void NetSession::SetSendRate(double samplesPerSecond) {
    if (samplesPerSecond <= 0) {
        Warn(fmt::format("send rate {} refused: must be above 0", samplesPerSecond));
        return;
    }
    config_.sendRate = samplesPerSecond;
}

// ---- frame --------------------------------------------------------------------------------

void NetSession::BeginFrame() { client_.Service(); }

void NetSession::EndFrame() {
    // Written before the flush so that this frame's samples leave with it.
    WriteStreams();
    client_.Flush();
}

double NetSession::SecondsToStreamSend() const {
    // Infinity lets WaitBetweenFrames take its minimum without a special case: outside a room, no
    // sample shortens the wait.
    if (!client_.inRoom()) return std::numeric_limits<double>::infinity();
    return std::max(0.0, nextStreamSeconds_ - client_.LocalTime());
}

// With 10 ms to wait and samples due in 4 ms, it waits 4 ms, sends, then waits the other 6. Data
// that wakes it early is only taken in; handling is left to BeginFrame. A wait of zero or less
// returns at once.
void NetSession::WaitBetweenFrames(double seconds) {
    const double until = client_.LocalTime() + seconds;
    for (;;) {
        const double left = until - client_.LocalTime();
        if (left <= 0) return;
        client_.WaitForData(std::min(left, SecondsToStreamSend()));
        client_.Receive();
        if (SecondsToStreamSend() <= 0) SendDueStreams();
    }
}

void NetSession::SendDueStreams() {
    engine::App::Scope scope(app_);
    // Flushes only if a round was due; anything else already queued goes out with it.
    if (WriteStreams()) client_.Flush();
}

// Returns true when a round was due, even if no view wrote a sample. The next send time is moved
// on before any observer runs.
bool NetSession::WriteStreams() {
    if (!client_.inRoom()) return false;
    const double now = client_.LocalTime();
    if (now < nextStreamSeconds_) return false;
    const double interval = 1.0 / config_.sendRate;
    // The room's next send point after the one that came due, so a late frame sends late
    // but the next stays on the grid; far behind, the first point from now (no burst).
    // Before the schedule is known, one interval on.
    if (client_.streamSchedule() && client_.timeSynced()) {
        // Take an interval of 0.1, points at 5.09, 5.19 and so on, and a round due at 5.09. At
        // 5.10 the search starts from 5.14 and finds 5.19; at 5.60 it starts from 5.60 and finds
        // 5.69. Without the half interval, the point just used could be found again.
        const double from = std::max(nextStreamSeconds_, now - interval / 2);
        nextStreamSeconds_ = client_.NextStreamSendTime(from + interval / 2, interval);
    } else {
        nextStreamSeconds_ += interval;
        // Due at 5.0 with an interval of 0.1: at 5.03 the next is 5.1, but at 5.35 it is 5.45.
        if (nextStreamSeconds_ <= now) nextStreamSeconds_ = now + interval;  // fell behind: no burst
    }

    // Taken once, so all samples of a round carry the same time.
    const uint32_t stamp = EncodeStreamTimestamp(client_.ServerTime());
    // A copy: an observer may make or remove views while it writes.
    std::vector<NetworkView*> writers;
    for (auto& [id, view] : views_)
        if (view->observedCount() != 0 && view->isActiveAndEnabled() && view->isMine()) writers.push_back(view);
    for (NetworkView* view : writers) {
        // An earlier writer may have caused this view to be unregistered.
        if (!view->registered_) continue;
        sampleBuffer_.clear();
        StreamWriter stream(sampleBuffer_);
        stream.WriteU32(stamp);
        // The sequence number advances only when a sample is sent, so a view with nothing to write
        // leaves no gap.
        if (view->WriteSample(stream)) client_.SendStreamSample(view->viewId(), view->nextSeq_++, sampleBuffer_);
    }
    return true;
}

// ---- views --------------------------------------------------------------------------------

NetworkView* NetSession::FindView(int32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second;
}

// The first view to claim an id keeps it. Registering the same view again is harmless.
void NetSession::Register(NetworkView& view) {
    auto [it, added] = views_.emplace(view.viewId(), &view);
    if (!added && it->second != &view) {
        app_.log().Error(fmt::format("view id {} is already in use; the second view stays unregistered",
                                     view.viewId()));
        return;
    }
    view.registered_ = true;
}

void NetSession::Unregister(NetworkView& view) {
    auto it = views_.find(view.viewId());
    // The pointer is compared so that a view refused for a duplicate id cannot evict the one that
    // holds it.
    if (it != views_.end() && it->second == &view) views_.erase(it);
    view.registered_ = false;
}

void NetSession::SendRpc(NetworkView& view, const std::string& method, RpcRecipient to,
                         const Array& args) {
    if (!view.registered_) {
        Warn(fmt::format("RPC \"{}\" not sent: view {} is not registered", method, view.viewId()));
        return;
    }
    client_.SendRpc(view.viewId(), method, to.target, to.actor, args);
}

// Never empty: an object without a view gets one on its root. The order returned is the order in
// which Instantiate hands out ids.
std::vector<NetworkView*> NetSession::ViewsOf(engine::GameObject& object) {
    std::vector<NetworkView*> views = object.GetComponentsInChildren<NetworkView>(true);
    if (views.empty()) views.push_back(object.AddComponent<NetworkView>());
    return views;
}

// Must run before Register, because views_ is keyed by the id set here; changing it later would
// leave the entry under the old key.
void NetSession::Identify(NetworkView& view, int32_t viewId, const SpawnIdentity& identity) {
    view.viewId_ = viewId;
    view.ownerActor_ = identity.owner;
    view.creatorActor_ = identity.creator;
    view.roomObject_ = identity.roomObject;
    view.spawned_ = true;
    view.templateName_ = identity.templateName;
    view.spawnData_ = identity.data;
    view.spawnRoot_ = identity.root;
}

// Offsets run from 1 to the range size less one and then wrap: were the range 1000, actor 3 would
// get 3999 and then 3001. Continuing from the last offset puts off reuse of freed ids. `taken`
// holds this spawn's ids, which are not in views_ yet. 0 means none is free.
int32_t NetSession::AllocateViewId(const std::vector<int32_t>& taken) {
    // Alone, ids come from the first player's range; they go with the scene anyway.
    const int32_t base = (client_.inRoom() ? client_.selfActor() : 1) * kViewsPerActor;
    for (int tries = 0; tries < kViewsPerActor - 1; ++tries) {
        lastAllocated_ = lastAllocated_ % (kViewsPerActor - 1) + 1;
        const int32_t id = base + lastAllocated_;
        if (!views_.count(id) && std::find(taken.begin(), taken.end(), id) == taken.end()) return id;
    }
    return 0;
}

// ---- networked objects --------------------------------------------------------------------

engine::GameObject* NetSession::Instantiate(const std::string& templateName, glm::vec3 position,
                                            glm::quat rotation, const Array& spawnData,
                                            bool roomObject) {
    if (!app_.templates().Has(templateName)) {
        Warn(fmt::format("Instantiate '{}' refused: no such template", templateName));
        return nullptr;
    }
    if (roomObject && !isMasterClient()) {
        Warn(fmt::format("Instantiate '{}' refused: only the master client spawns room objects",
                         templateName));
        return nullptr;
    }
    engine::App::Scope scope(app_);
    engine::World& world = app_.world();
    const int32_t self = client_.selfActor();
    std::vector<int32_t> ids;
    // The outer batch keeps every component asleep until the views know who they are.
    world.BeginBatch();
    engine::GameObject* object = app_.templates().Instantiate(templateName, position, rotation);
    if (object) {
        std::vector<NetworkView*> views = ViewsOf(*object);
        for (NetworkView* view : views) {
            // Too many views gives 0 for the first one, so the spawn fails as a whole, just as
            // when ids run out.
            const int32_t id = views.size() <= kMaxViewsPerSpawn ? AllocateViewId(ids) : 0;
            if (id == 0) {
                Warn(fmt::format("Instantiate '{}' failed: no view id left for {} views",
                                 templateName, views.size()));
                world.Destroy(object);
                object = nullptr;
                break;
            }
            ids.push_back(id);
            // A room object has owner 0, though this client is still its creator and its ids come
            // from this client's range.
            Identify(*view, id, {roomObject ? 0 : self, self, roomObject, templateName, spawnData, object});
        }
    }
    world.EndBatch();
    // Outside a room the object stays local. The ids go out in the order of ViewsOf.
    if (object && client_.inRoom()) {
        client_.SendSpawn(Spawn{.templateName = templateName, .viewIds = ids,
                                .position = ToWire(position), .rotation = ToWire(rotation),
                                .data = spawnData, .roomObject = roomObject});
    }
    return object;
}

// An object without a spawned view is destroyed locally only. In a room, a spawned one must be
// controlled by this client, and the others are told. Passing a child that carries a view takes
// down the whole spawn, because DestroySpawned goes to its root.
void NetSession::Destroy(engine::GameObject* object) {
    if (!object) return;
    NetworkView* view = object->GetComponentInChildren<NetworkView>(true);
    if (!view || !view->spawned_) {
        app_.world().Destroy(object);
        return;
    }
    if (client_.inRoom()) {
        if (!view->isMine()) {
            Warn(fmt::format("Destroy of view {} refused: controlled by actor {}", view->viewId(),
                             view->controllerActor()));
            return;
        }
        client_.SendDestroy(view->viewId());
    }
    DestroySpawned(*view);
}

void NetSession::DestroySpawned(NetworkView& primary) {
    engine::GameObject* root = primary.spawnRoot() ? primary.spawnRoot() : &primary.gameObject();
    // Unregistered now, so nothing more is delivered to an object on its way out.
    for (NetworkView* view : root->GetComponentsInChildren<NetworkView>(true))
        if (view->registered_) Unregister(*view);
    app_.world().Destroy(root);
}

void NetSession::DestroyAllSpawned() {
    std::vector<NetworkView*> spawned;
    // Gathered first because DestroySpawned erases from views_. Views that were not spawned stay.
    for (auto& [id, view] : views_)
        if (view->spawned_) spawned.push_back(view);
    for (NetworkView* view : spawned)
        if (view->registered_) DestroySpawned(*view);
}

}  // namespace net
