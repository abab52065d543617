// One client's frame in a 20-player firefight: 20 players in a solo battle royale room over
// the loopback network, each walking a circle and holding the trigger of an automatic gun
// (the minigun, 20 shots a second) at the ground a metre ahead, so every shot strikes
// and nobody dies. Times client 0's whole frame (network pump, physics, 20 characters'
// weapon animators, every client's shots as this client draws them: hit tests, tracers,
// impact effects and bullet holes from the pools, the timed recycling) on one core, and
// prints the median and the 90th percentile in microseconds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/App.h"
#include "engine/util/WallClock.h"
#include "engine/core/ObjectPools.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/combat/WeaponsPoolManager.h"
#include "game/combat/WeaponsSetup.h"
#include "game/client/GameClient.h"
#include "game/input/GameInputController.h"
#include "game/input/JoystickController.h"
#include "game/match/GameController.h"
#include "game/character/Characters.h"
#include "bench/BenchRoom.h"

using namespace game;

namespace {

constexpr int kPlayers = 20;
constexpr double kFrame = 1.0 / 60;

// Aims our gun at the ground a metre ahead of our own feet: every shot strikes something
// (sparks, a bullet hole) and, closer than anyone can stand, nobody, so nobody dies and the
// fire never stops.
void Aim(GameClient& c) {
    engine::App::Scope scope(c.app());
    GameController* gc = GameController::instance.get();
    CharacterMotor* self = gc ? OurCharacter(gc) : nullptr;
    PlayerWeaponManager* w = WeaponsOf(self);
    if (!w) return;
    const engine::Transform& t = self->transform();
    glm::vec3 ahead = t.forward();
    ahead.y = 0;
    if (glm::length(ahead) < 0.1f) ahead = {0, 0, 1};
    w->bulletTargetPoint = t.position() + glm::normalize(ahead) * 1.0f;
    w->hasBulletTargetPoint = true;
    w->aimOverride = true;
}

}  // namespace

int main() {
    bench::BenchRoom room("firefight", kFrame);
    room.beforeFrame = [](int i, GameClient& c, double clock) {
        bench::WalkInACircle(c, i, clock);
        Aim(c);
    };
    if (!room.FillByQuickMatch(kPlayers, "BattleRoyalePvP")) return 1;
    for (int i = 0; i < room.clientCount(); ++i) room.client(i).LoadScriptText("0 weapon Minigun\n0.5 press fire\n");
    for (int f = 0; f < 180; ++f) room.Step();  // streams flowing, everyone firing, pools grown
    for (int f = 0; f < 1200; ++f) room.Step(true);
    int firing = 0, shots = 0, live = 0, alive = 0;
    if (GameController* gc = bench::ControllerOf(room.client(0))) {
        engine::App::Scope scope(room.client(0).app());
        for (CharacterMotor* c : RoomCharacters(gc)) {
            if (PlayerWeaponManager* w = WeaponsOf(c)) firing += w->isNowShooting();
            alive += c->IsAlive();
        }
        if (PlayerWeaponManager* own = WeaponsOf(OurCharacter(gc))) {
            shots = own->shotsSinceSpawn;
        }
        if (WeaponsPoolManager* pool = WeaponsPoolManager::instance.get())
            live = room.client(0).app().pools().CountActive(pool->heavyGunBulletPrefab);
    }

    int interpolating = 0;
    if (GameController* gc = bench::ControllerOf(room.client(0)))
        for (CharacterMotor* c : RoomCharacters(gc)) interpolating += !c->isMine() && c->sync().BufferedPositions.size() >= 2;

    std::printf("{\"characters\": %d, \"alive\": %d, \"firing\": %d, \"own_shots\": %d, \"tracers_in_flight\": %d, "
                "\"copies_interpolating\": %d, \"frames\": %zu, \"median_us\": %.1f, \"p90_us\": %.1f}\n",
                kPlayers, alive, firing, shots, live, interpolating, room.frameUs.size(), room.Percentile(0.5),
                room.Percentile(0.9));
    return 0;
}
