// One client's frame in a 20-player firefight: 20 players in a solo battle royale room over
// the loopback network, each walking a circle and holding the trigger of an automatic gun
// (the minigun, 20 shots a second) at the ground a few metres ahead, so every shot strikes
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
#include "net/server/RoomServer.h"
#include "net/transport/LoopbackNetwork.h"

using namespace game;

namespace {

constexpr int kPlayers = 20;
constexpr double kFrame = 1.0 / 60;

GameController* Controller(GameClient& c) {
    engine::App::Scope scope(c.app());
    return GameController::instance.get();
}

// Each player walks a slow circle of its own, so the copies always have somewhere to go.
void Walk(GameClient& c, int index, double t) {
    engine::App::Scope scope(c.app());
    GameInputController* input = GameInputController::instance.get();
    if (!input || !input->myJoystick) return;
    const double a = t * 0.5 + index;
    input->myJoystick->scriptAxes = {float(std::sin(a)), float(std::cos(a))};
}

// Aims our gun at the ground a few metres ahead, past the next player round the circle:
// every shot strikes something (sparks, a bullet hole) and nobody dies, so the fire never stops.
void Aim(GameClient& c) {
    engine::App::Scope scope(c.app());
    GameController* gc = GameController::instance.get();
    CharacterMotor* self = gc ? OurCharacter(gc) : nullptr;
    PlayerWeaponManager* w = WeaponsOf(self);
    if (!w) return;
    const auto all = RoomCharacters(gc);
    CharacterMotor* next = nullptr;
    for (size_t k = 0; k < all.size(); ++k)
        if (all[k] == self) next = all[(k + 1) % all.size()];
    if (!next || next == self) return;
    const glm::vec3 from = self->transform().position();
    glm::vec3 toward = next->transform().position() - from;
    toward.y = 0;
    if (glm::length(toward) < 0.1f) toward = {0, 0, 1};
    w->bulletTargetPoint = from + glm::normalize(toward) * 2.0f;
    w->hasBulletTargetPoint = true;
    w->aimOverride = true;
}

}  // namespace

int main() {
    net::LoopbackNetwork network;
    network.SetTime(100);
    auto serverTransport = network.CreateServer();
    net::RoomServerConfig config;
    config.clock = network.Clock();
    net::RoomServer server(*serverTransport, config);

    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("arena-bench-firefight-" + std::to_string(rd()));
    std::vector<std::unique_ptr<GameClient>> clients;
    auto add = [&](int i) {
        ClientOptions o;
        o.headless = true;
        o.dataDir = (dir / std::to_string(i)).string();
        o.name = "Player" + std::to_string(i);
        o.quickmatch = "BattleRoyalePvP";
        o.seed = uint64_t(i + 1);
        clients.push_back(std::make_unique<GameClient>(o, [&network] { return network.CreateClient(); },
                                                       network.Clock()));
    };

    double clock = 0;
    std::vector<double> frameUs;
    auto step = [&](bool measure) {
        network.Advance(kFrame);
        clock += kFrame;
        for (int i = 0; i < int(clients.size()); ++i) {
            Walk(*clients[i], i, clock);
            Aim(*clients[i]);
            const double start = measure && i == 0 ? engine::WallSeconds() : 0;
            clients[i]->Frame(kFrame, clock);
            if (measure && i == 0) frameUs.push_back((engine::WallSeconds() - start) * 1e6);
        }
        server.Tick(network.Now());
    };

    // Players join one after the other, as they do, until everyone sees everyone.
    auto spawned = [&](GameClient& c) {
        GameController* gc = Controller(c);
        return gc && OurCharacter(gc);
    };
    auto everyoneSeen = [&] {
        for (auto& c : clients) {
            GameController* gc = Controller(*c);
            if (!gc || int(gc->OtherPlayers.size()) < kPlayers) return false;
        }
        return true;
    };
    for (int i = 0; i < kPlayers; ++i) {
        add(i);
        for (int f = 0; f < 60 * 20 && !spawned(*clients.back()); ++f) step(false);
    }
    for (int f = 0; f < 60 * 20 && !everyoneSeen(); ++f) step(false);
    if (!everyoneSeen()) {
        std::fprintf(stderr, "the room never filled: %zu characters on client 0\n",
                     Controller(*clients[0]) ? Controller(*clients[0])->OtherPlayers.size() : size_t(0));
        return 1;
    }
    for (auto& c : clients) c->LoadScriptText("0 weapon Minigun\n0.5 press fire\n");
    for (int f = 0; f < 180; ++f) step(false);  // streams flowing, everyone firing, pools grown
    for (int f = 0; f < 1200; ++f) step(true);
    int firing = 0, shots = 0, live = 0;
    if (GameController* gc = Controller(*clients[0])) {
        engine::App::Scope scope(clients[0]->app());
        for (CharacterMotor* c : RoomCharacters(gc))
            if (PlayerWeaponManager* w = WeaponsOf(c)) firing += w->isNowShooting();
        if (PlayerWeaponManager* own = WeaponsOf(OurCharacter(gc))) {
            shots = own->shotsSinceSpawn;
        }
        if (WeaponsPoolManager* pool = WeaponsPoolManager::instance.get())
            live = clients[0]->app().pools().CountActive(pool->heavyGunBulletPrefab);
    }

    int interpolating = 0;
    if (GameController* gc = Controller(*clients[0]))
        for (CharacterMotor* c : RoomCharacters(gc)) interpolating += !c->isMine() && c->sync().BufferedPositions.size() >= 2;

    std::sort(frameUs.begin(), frameUs.end());
    std::printf("{\"characters\": %d, \"firing\": %d, \"own_shots\": %d, \"tracers_in_flight\": %d, "
                "\"copies_interpolating\": %d, \"frames\": %zu, \"median_us\": %.1f, \"p90_us\": %.1f}\n",
                kPlayers, firing, shots, live, interpolating, frameUs.size(), frameUs[frameUs.size() / 2],
                frameUs[frameUs.size() * 9 / 10]);
    clients.clear();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
