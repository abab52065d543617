// The master's frame in zombie survival: 20 players in one room over the loopback network
// (10 clients, the room's limit, each walking a circle of its own, and 10 computer players
// the master plays), and 40 zombies that the master drives (target search,
// path queries and crowd steering on the navigation mesh, strikes, the position stream).
// Prints the master's median and 90th-percentile frame, without and with the zombies, and
// the difference: what the zombies cost the master per frame. The players shoot at them; the
// zombies here do not die, so the 40 hunt to the end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/SceneManager.h"
#include "engine/util/WallClock.h"
#include "game/character/Characters.h"
#include "game/client/GameClient.h"
#include "game/enemies/InvZombie.h"
#include "game/enemies/ZombieKinds.h"
#include "game/enemies/ZombieManager.h"
#include "game/input/GameInputController.h"
#include "game/input/JoystickController.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameController.h"
#include "net/client/NetSession.h"
#include "bench/BenchRoom.h"

using namespace game;

namespace {

constexpr int kClients = 10;  // the player limit of zombie survival
constexpr int kBots = 10;
constexpr int kZombies = 40;
constexpr double kFrame = 1.0 / 60;

struct Figures {
    double median, p90;
};

Figures Of(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[us.size() * 9 / 10]};
}

}  // namespace

int main() {
    bench::BenchRoom room("zombies", kFrame);
    room.beforeFrame = [](int i, GameClient& c, double clock) { bench::WalkInACircle(c, i, clock, 0.3); };
    auto add = [&](int i) {
        ClientOptions o;
        if (i == 0) {
            o.create = "horde";
            o.mode = "ZombieSurvival";
            o.map = "RuinedCity";
            o.maxPlayers = kClients;
        } else {
            o.join = "horde";
        }
        engine::App& app = room.Add(o).app();
        // No waves of their own: the bench puts its zombies in itself.
        app.scenes().SceneLoaded.Subscribe([&app](const std::string&) {
            engine::App::Scope scope(app);
            if (ZombieManager* m = ZombieManager::instance.get()) m->waves = {Wave{1e6f, {0, 0, 0, 0}, 6}};
        });
    };
    auto characters = [&](int i) { return room.Characters(i); };
    for (int i = 0; i < kClients; ++i) {
        add(i);
        room.StepUntil([&] { return characters(i) >= i + 1; }, 60 * 30);
    }
    {
        // Computer players beyond the seats, put in the way the roster puts them; the
        // roster itself, which keeps bots to the free seats, stays out of it.
        engine::App::Scope scope(room.client(0).app());
        if (engine::GameObject* roster = room.client(0).app().world().Find("BotRoster"))
            engine::GameObject::Destroy(roster);
        ArenaScript* arena = ArenaScript::instance.get();
        for (int i = 0; i < kBots && arena; ++i) {
            engine::Transform* p = arena->GetRandomRespawnPoint();
            net::NetSession::Get()->Instantiate(
                "Soldier", p ? p->position() : glm::vec3(0), glm::quat(1, 0, 0, 0),
                net::Array{net::Value(uint8_t(0)), net::Value(uint8_t(0)), net::Value("Bot " + std::to_string(i))},
                true);
        }
    }
    const int kPlayers = kClients + kBots;
    room.StepUntil([&] { return characters(0) >= kPlayers; }, 60 * 10);
    if (characters(0) < kPlayers) {
        std::fprintf(stderr, "the room never filled: %d characters on the master\n", characters(0));
        return 1;
    }
    for (int f = 0; f < 120; ++f) room.Step();
    for (int f = 0; f < 600; ++f) room.Step(true);
    const std::vector<double> without = room.frameUs;
    room.frameUs.clear();

    {
        engine::App::Scope scope(room.client(0).app());
        net::NetSession* s = net::NetSession::Get();
        ArenaScript* arena = ArenaScript::instance.get();
        const auto& kinds = ZombieKinds::Get();
        for (int i = 0; i < kZombies && arena && !arena->ZombieSpawnPoints.empty(); ++i) {
            const auto& point = arena->ZombieSpawnPoints[size_t(i) % arena->ZombieSpawnPoints.size()];
            engine::GameObject* z = s->Instantiate(kinds[size_t(i) % kinds.size()].name,
                                                   point->transform().position() + glm::vec3(float(i % 3), 0, float(i / 12)),
                                                   glm::quat(1, 0, 0, 0), {}, true);
            // The players shoot back; these stay up, so all 40 are hunting to the end.
            if (InvZombie* zombie = z ? z->GetComponent<InvZombie>() : nullptr) zombie->hp = 1e9f;
        }
    }
    for (int f = 0; f < 120; ++f) room.Step();  // the mesh read, the hunt begun
    for (int f = 0; f < 1200; ++f) room.Step(true);
    const std::vector<double> with = room.frameUs;

    int hunting = 0, zombies = 0;
    const int players = characters(0);
    {
        engine::App::Scope scope(room.client(0).app());
        for (InvZombie* z : *InvZombie::all) {
            ++zombies;
            hunting += z->targetPlayer.get() != nullptr;
        }
    }
    const Figures a = Of(without), b = Of(with);
    std::printf("{\"players\": %d, \"zombies\": %d, \"hunting\": %d, \"master_median_us\": %.1f, "
                "\"master_p90_us\": %.1f, \"master_median_without_zombies_us\": %.1f, "
                "\"zombies_median_cost_us\": %.1f}\n",
                players, zombies, hunting, b.median, b.p90, a.median, b.median - a.median);
    return 0;
}
