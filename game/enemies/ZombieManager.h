#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/EventSubscriptions.h"
#include "game/enemies/ZombieWaves.h"

namespace net {
class NetworkView;
}

namespace game {

class MatchContext;

// The zombie waves of one zombie-survival scene, on a scene network view every client
// shares. The master client keeps the wave clock from the room's start time "zstarttime",
// announces each new wave and spawns zombies at the map's zombie points; the zombies are
// room objects, so when the master leaves the new master goes on with the same wave, the
// same clock and the same zombies.
class ZombieManager : public engine::Component {
public:
    static constexpr int32_t kSceneViewId = 2;
    static constexpr int kMaxZombies = 20;  // a spawn is skipped while more than this exist
    static constexpr double kFirstSpawnSeconds = 1;

    static inline engine::OneOfAKind<ZombieManager> instance;

    std::vector<std::string> zombiePrefabs;  // template names, in the weights' order
    std::vector<Wave> waves = ZombieWaves::Defaults();
    int currentWave = 0;
    std::vector<float> currentSpawnChances;
    double zstarttime = 0;  // server seconds at which wave 0 began; 0 until known

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void CreateZombie();
    // Seconds since wave 0 began by the server clock; 0 before the start time is known.
    double Elapsed() const;
    // Seconds until the next wave, or a negative number during the last one.
    double NextWaveIn() const;
    int zombieCount() const;  // living or dying zombies in the scene
    bool hasStartTime() const { return startTimeKnown_; }

private:
    void WaveChangedR(int32_t wave);
    void OnMasterSwitched();
    void ScheduleSpawns();
    void ReadStartTime();
    void WriteStartTimeIfAbsent();
    bool IsMaster() const;

    net::NetworkView* view_ = nullptr;
    engine::InvokeId spawns_ = 0;
    engine::EventSubscriptions events_;
    bool startTimeKnown_ = false;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
