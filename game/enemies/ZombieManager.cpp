/*
 * Runs the waves of zombies from a shared start time kept in the room's properties. The master
 * client writes that time if there is none, announces each wave by RPC and spawns zombies on a
 * repeating timer; the other clients follow the announcements, or work out the wave from the clock
 * when they read it. WaveChangedR sets the current wave and its spawn weights together. When the
 * master changes, OnMasterSwitched stops the old timer and the new master starts its own.
 */
#include "game/enemies/ZombieManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/enemies/InvZombie.h"
#include "game/enemies/ZombieKinds.h"
#include "game/match/ArenaScript.h"
#include "game/match/MatchContext.h"
#include "game/match/RoomProps.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

// The ray starts 5 above the spawn point and is 250 long, so it finds ground down to 245 below the
// point.
constexpr float kSpawnRayHeight = 5;
constexpr float kSpawnRayLength = 250;

net::NetSession* Session() { return net::NetSession::Get(); }

}  // namespace

void ZombieManager::Awake() {
    match_ = &MatchContext::Of(app());
    instance.Set(this);
    // An empty list is filled in the order of ZombieKinds, which the spawn weights must match, as
    // PickTemplate's result is an index into it.
    if (zombiePrefabs.empty())
        for (const ZombieKind& k : ZombieKinds::Get()) zombiePrefabs.push_back(k.name);
    view_ = GetComponent<net::NetworkView>();
    if (!view_) view_ = gameObject().AddComponent<net::NetworkView>(kSceneViewId);
    view_->OnRpc("WaveChangedR", net::Sender::MasterClient, [this](int32_t wave) { WaveChangedR(wave); });
}

// Without a session the local client counts as the master, so the waves still advance.
bool ZombieManager::IsMaster() const {
    net::NetSession* s = Session();
    return !s || s->isMasterClient();
}

void ZombieManager::Start() {
    if (net::NetSession* s = Session()) {
        events_.Add(s->MasterSwitched, [this](int32_t) { OnMasterSwitched(); });
        events_.Add(s->RoomPropertiesChanged, [this](const net::Table& changed, int32_t) {
            if (changed.count(RoomProps::kZombieStartTime)) ReadStartTime();
        });
    }
    // The inner max keeps the upper bound at 0 when there are no waves; std::clamp needs a range
    // that is not reversed.
    currentWave = std::clamp(currentWave, 0, std::max(int(waves.size()) - 1, 0));
    if (!waves.empty()) currentSpawnChances = waves[size_t(currentWave)].spawnChances;
    // Read before writing, so that a start time already in the room is taken over.
    ReadStartTime();
    if (IsMaster()) {
        WriteStartTimeIfAbsent();
        ScheduleSpawns();
    }
}

void ZombieManager::OnDestroy() {
    instance.Release(this);
    events_.Clear();
}

void ZombieManager::ReadStartTime() {
    net::NetSession* s = Session();
    if (!s || !s->inRoom()) return;
    auto it = s->room().props.find(RoomProps::kZombieStartTime);
    if (it == s->room().props.end()) return;
    const double* t = it->second.AsF64();
    if (!t) return;
    zstarttime = *t;
    startTimeKnown_ = true;
    // A late joiner learns the wave from the clock rather than waiting for the next change.
    if (!IsMaster()) {
        int wave = currentWave;
        // Asks again from each wave returned until the answer is negative, so a client several
        // waves behind catches up in one go. The change is applied locally, without an RPC; the
        // master is left out because its Update announces waves.
        for (int next; (next = ZombieWaves::NextBegun(waves, wave, Elapsed())) >= 0;) wave = next;
        if (wave != currentWave) WaveChangedR(wave);
    }
}

void ZombieManager::WriteStartTimeIfAbsent() {
    net::NetSession* s = Session();
    if (!s || !s->inRoom()) {
        zstarttime = s ? s->ServerTime() : app().time().time;
        startTimeKnown_ = true;
        return;
    }
    // Returning here leaves startTimeKnown_ false, and the master's Update tries again on the next
    // frame: it then reads the existing time, or waits for the server clock to be synced.
    if (s->room().props.count(RoomProps::kZombieStartTime) || !s->client().timeSynced()) return;
    // Written only when absent: a new master keeps the clock of the first one.
    zstarttime = s->ServerTime();
    startTimeKnown_ = true;
    net::Table set{{RoomProps::kZombieStartTime, net::Value(zstarttime)}};
    // The empty value stands for an absent property, so the write is meant to take effect only if
    // no one else has set the time meanwhile.
    net::Table expected{{RoomProps::kZombieStartTime, net::Value()}};
    s->client().SetRoomProperties(set, expected);
}

double ZombieManager::Elapsed() const {
    if (!startTimeKnown_) return 0;
    net::NetSession* s = Session();
    const double now = s && s->inRoom() ? s->ServerTime() : app().time().time;
    return std::max(0.0, now - zstarttime);
}

// Gives -1 on the last wave, which ZombieHud tests for: with 3 waves and currentWave 2, 3 >= 3
// holds. A wave that is due but not yet announced gives 0.
double ZombieManager::NextWaveIn() const {
    if (currentWave + 1 >= int(waves.size())) return -1;
    return std::max(0.0, ZombieWaves::StartOf(waves, currentWave + 1) - Elapsed());
}

void ZombieManager::Update() {
    if (!IsMaster()) return;
    if (!startTimeKnown_) {
        WriteStartTimeIfAbsent();
        ReadStartTime();
        return;
    }
    const int next = ZombieWaves::NextBegun(waves, currentWave, Elapsed());
    if (next < 0) return;
    // The master's own currentWave is not set here: it moves in WaveChangedR, as on the other
    // clients.
    view_->Rpc("WaveChangedR", net::RpcTarget::All, int32_t(next));
}

void ZombieManager::WaveChangedR(int32_t wave) {
    // The index arrives over the network and is used on the local waves, so one outside them is
    // ignored.
    if (wave < 0 || wave >= int(waves.size())) return;
    currentWave = wave;
    currentSpawnChances = waves[size_t(wave)].spawnChances;
}

// Cancels the running timer first, so calling this again never leaves two spawning side by side.
// It indexes waves by currentWave, which Start has clamped.
void ZombieManager::ScheduleSpawns() {
    if (spawns_) CancelInvoke(spawns_);
    spawns_ = 0;
    if (waves.empty()) return;
    // The period of the wave the master starts in stays until the master changes.
    const float period = std::max(waves[size_t(currentWave)].spawnPeriod, 0.1f);
    // Only the period is fixed here. CreateZombie reads currentSpawnChances on each tick, so the
    // mix of kinds still follows the wave.
    spawns_ = InvokeRepeating([this] { CreateZombie(); }, kFirstSpawnSeconds, period);
}

void ZombieManager::OnMasterSwitched() {
    if (spawns_) CancelInvoke(spawns_);
    spawns_ = 0;
    if (!IsMaster()) return;
    ReadStartTime();
    ScheduleSpawns();
}

int ZombieManager::zombieCount() const { return int(InvZombie::all->size()); }

void ZombieManager::CreateZombie() {
    if (!IsMaster() || zombieCount() > kMaxZombies) return;
    ArenaScript* arena = match_->arena();
    std::vector<engine::GameObject*> points;
    if (arena)
        for (const auto& p : arena->ZombieSpawnPoints)
            if (p) points.push_back(p.get());
    if (points.empty()) return;
    engine::Random& random = app().random();
    const glm::vec3 point = points[size_t(random.Range(0, int(points.size())))]->transform().position();
    // If the ray below meets nothing, the zombie appears at the spawn point itself.
    glm::vec3 at = point;
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get())
        if (auto hit = physics->Raycast(point + glm::vec3(0, kSpawnRayHeight, 0), {0, -1, 0}, kSpawnRayLength))
            at = hit->point;
    const int index = ZombieWaves::PickTemplate(currentSpawnChances, random.Value(), int(zombiePrefabs.size()));
    if (index < 0) return;  // a wave of zeros spawns nothing
    net::NetSession* s = Session();
    if (!s) return;
    // The count checked above rises through InvZombie::Awake, which adds each new zombie to the
    // shared list.
    if (!s->Instantiate(zombiePrefabs[size_t(index)], at, glm::quat(1, 0, 0, 0), {}, true))
        app().log().Warning(fmt::format("Zombie {} could not be spawned", zombiePrefabs[size_t(index)]));
}

}  // namespace game
