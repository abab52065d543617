#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/character/DamageReceiver.h"
#include "game/combat/BulletFlight.h"
#include "game/combat/CombatLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/enemies/EnemyHooks.h"
#include "game/enemies/InvZombie.h"
#include "game/enemies/ZombieManager.h"
#include "game/match/GameController.h"
#include "net/client/NetSession.h"
#include "tests/support/MatchHarness.h"

using namespace game;

namespace {

using nlohmann::json;

Wave Of(float seconds, std::vector<float> chances, float period = 1) {
    Wave w;
    w.duration = seconds;
    w.spawnChances = std::move(chances);
    w.spawnPeriod = period;
    return w;
}

// Two players in a zombie-survival room on the warehouse, the first its master.
class ZombieSurvival : public ::testing::Test {
protected:
    // Waves the master plays instead of the defaults, set before its manager starts.
    void UseWaves(int client, std::vector<Wave> waves) {
        h.As(client, [&] {
            engine::App& app = engine::App::Get();
            app.scenes().SceneLoaded.Subscribe([&app, waves](const std::string&) {
                engine::App::Scope scope(app);
                if (ZombieManager* m = ZombieManager::instance.get()) m->waves = waves;
            });
        });
    }

    // A quiet first wave of kQuiet seconds lets the guest join before anything comes.
    static constexpr float kQuiet = 30;
    void Start(std::vector<Wave> waves) {
        waves.insert(waves.begin(), Of(kQuiet, {0, 0, 0, 0}));
        ClientOptions create;
        create.create = "horde";
        create.mode = "ZombieSurvival";
        create.map = "Warehouse";
        create.name = "Ann";
        master = h.AddClient(create);
        UseWaves(master, waves);
        ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(master); }, 900));
        ClientOptions join;
        join.join = "horde";
        join.name = "Bob";
        guest = h.AddClient(join);
        UseWaves(guest, waves);
        ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(guest); }, 900));
    }

    json Report(int i) { return json::parse(h.client(i).Report()); }

    // The zombies a client sees: view id → kind.
    std::map<int32_t, std::string> Zombies(int i) {
        std::map<int32_t, std::string> out;
        const json report = Report(i);
        for (const auto& z : report["zombies"]) out[z["viewId"].get<int32_t>()] = z["kind"].get<std::string>();
        return out;
    }

    ZombieManager* Manager(int i) {
        ZombieManager* m = nullptr;
        h.As(i, [&] { m = ZombieManager::instance.get(); });
        return m;
    }

    MatchHarness h;
    int master = -1, guest = -1;
};

TEST_F(ZombieSurvival, WavesSpawnTheirKindsAndEveryClientSeesTheSameHorde) {
    Start({Of(4, {0, 0, 0, 1}), Of(4, {0, 1, 0, 0}), Of(100, {0, 0, 0, 0})});
    ASSERT_TRUE(h.StepUntil([&] { return Report(master)["mode"]["wave"] == 3; }, 60 * 30));
    h.Run(3);  // a wave of zeros spawns nothing
    const auto seen = Zombies(master);
    std::map<std::string, int> kinds;
    for (const auto& [id, kind] : seen) ++kinds[kind];
    EXPECT_GE(kinds["ZombieBrute"], 2);
    EXPECT_GE(kinds["ZombieRunner"], 2);
    EXPECT_EQ(kinds["ZombieWalker"] + kinds["ZombieCrawler"], 0);
    const size_t count = seen.size();
    h.Run(4);
    EXPECT_EQ(Zombies(master).size(), count) << "nothing spawned in the wave of zeros";
    EXPECT_EQ(Zombies(guest), Zombies(master));
    EXPECT_EQ(Report(guest)["mode"]["wave"], 3);
    EXPECT_TRUE(Report(guest)["mode"]["nextWaveIn"].is_null()) << "the last wave never ends";
    EXPECT_TRUE(Report(guest)["room"]["props"].contains("zstarttime"));
}

TEST_F(ZombieSurvival, ZombiesHuntAroundTheWarehouseStrikeAndDieFromShots) {
    Start({Of(3, {1, 0, 0, 0}, 1), Of(1000, {0, 0, 0, 0})});
    std::map<std::string, int> heard;  // on the guest: what its copies of the zombies sound like
    h.As(guest, [&] { EnemyHooks::Get().playSound = [&heard](BotController&, const std::string& s) { ++heard[s]; }; });
    // Walkers come for the players standing at their spawn points and strike them.
    ASSERT_TRUE(h.StepUntil([&] {
        for (int i : {master, guest})
            if (Report(i)["self"]["hp"].get<int>() < 100) return true;
        return false;
    }, 60 * 30)) << "nobody was struck";
    EXPECT_GT(h.now() - Manager(master)->zstarttime, kQuiet) << "struck before any zombie came";
    // The master's view: a walker at a player, attacking the one it hunts.
    const json seen = Report(master);
    ASSERT_FALSE(seen["zombies"].empty());
    std::set<int32_t> players;
    for (const auto& c : seen["characters"]) players.insert(c["viewId"].get<int32_t>());
    bool striking = false;
    for (const auto& z : seen["zombies"]) {
        EXPECT_EQ(z["kind"], "ZombieWalker");
        if (z["attacking"] == true && players.count(z["target"].get<int32_t>())) striking = true;
    }
    EXPECT_TRUE(striking);

    // The guest shoots one: the gun's line finds the zombie's hit volume and receiver, and
    // hits within the receiver's window reach the master together.
    int32_t victim = 0;
    int fragsBefore = Report(guest)["self"]["frags"];
    h.As(guest, [&] {
        CharacterMotor* self = OurCharacter();
        InvZombie* z = InvZombie::all->front();
        victim = z->viewId();
        // From the side of the player it is striking (the way between them is clear; behind
        // it may be a wall or a barrel of the map).
        glm::vec3 towardPlayer = self->transform().position() - z->transform().position();
        towardPlayer.y = 0;
        towardPlayer = glm::length(towardPlayer) > 0.1f ? glm::normalize(towardPlayer) : glm::vec3(0, 0, -1);
        const glm::vec3 muzzle = z->transform().position() + glm::vec3(0, 1.2f, 0) + towardPlayer * 1.5f;
        auto shot = BulletFlight::TraceGunShot(*engine::PhysicsWorld::Get(), muzzle, -towardPlayer,
                                               CombatLayers::kShotTargets, self->viewId());
        ASSERT_TRUE(shot.has_value());
        ASSERT_EQ(shot->receiver, z->GetComponent<DamageReceiver>()) << "the shot hit " << shot->hit.gameObject->name();
        EXPECT_TRUE(shot->bodyPart);
        for (int i = 0; i < 4; ++i) shot->receiver->Damage(30, self->viewId());
    });
    ASSERT_TRUE(h.StepUntil([&] {
        const json report = Report(master);
        for (const auto& z : report["zombies"])
            if (z["viewId"] == victim) return z["hp"].get<float>() <= 0;
        return true;
    }, 60));
    EXPECT_TRUE(h.StepUntil([&] { return !Zombies(guest).count(victim) && !Zombies(master).count(victim); }, 5 * 30))
        << "removed after dying";
    EXPECT_EQ(Report(guest)["self"]["frags"], fragsBefore) << "a zombie credits nobody";

    // A late joiner sees a wounded zombie's hit points as the master keeps them.
    int32_t wounded = 0;
    h.As(master, [&] {
        InvZombie* z = InvZombie::all->front();
        wounded = z->viewId();
        z->GetComponent<DamageReceiver>()->Damage(25, 0);
    });
    h.Run(1);
    ClientOptions late;
    late.join = "horde";
    late.name = "Cid";
    const int third = h.AddClient(late);
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(third); }, 60 * 30));
    h.Run(0.5);
    float masterHp = 0, lateHp = 0;
    for (int i : {master, third}) {
        const json r = Report(i);
        for (const auto& z : r["zombies"])
            if (z["viewId"] == wounded) (i == master ? masterHp : lateHp) = z["hp"].get<float>();
    }
    EXPECT_LT(masterHp, 100);
    EXPECT_EQ(lateHp, masterHp);
    EXPECT_GT(heard["zombie_groan"], 0);
    EXPECT_GT(heard["zombie_hit"], 0) << "strikes are heard on every client";
    EXPECT_EQ(heard["zombie_die"], 1);
}

TEST_F(ZombieSurvival, TheNewMasterGoesOnWithTheSameWaveAndZombies) {
    Start({Of(6, {1, 0, 0, 0}, 1), Of(6, {0, 1, 0, 0}, 1), Of(1000, {0, 0, 1, 0}, 1)});
    ASSERT_TRUE(h.StepUntil([&] { return Report(guest)["mode"]["wave"] == 2 && Zombies(guest).size() >= 3; }, 60 * 30));
    const auto before = Zombies(guest);
    const double startTime = Manager(guest)->zstarttime;
    h.DropClient(master);
    ASSERT_TRUE(h.StepUntil([&] { return h.client(guest).session().isMasterClient(); }, 10 * 30));
    // The zombies stay, the clock stays, and the new master walks them on.
    const auto after = Zombies(guest);
    for (const auto& [id, kind] : before) EXPECT_EQ(after.count(id), 1u) << "zombie " << id << " went with the master";
    EXPECT_EQ(Manager(guest)->zstarttime, startTime);
    std::map<int32_t, glm::vec3> where;
    h.As(guest, [&] {
        for (InvZombie* z : *InvZombie::all) where[z->viewId()] = z->transform().position();
    });
    ASSERT_TRUE(h.StepUntil([&] { return Report(guest)["mode"]["wave"] == 3; }, 10 * 30));
    h.Run(3);
    int moved = 0;
    h.As(guest, [&] {
        for (InvZombie* z : *InvZombie::all)
            if (where.count(z->viewId()) && glm::distance(where[z->viewId()], z->transform().position()) > 1) ++moved;
    });
    EXPECT_GT(moved, 0) << "nobody drives the zombies";
    // Spawning goes on on the new master: crawlers of the last wave.
    const auto later = Zombies(guest);
    EXPECT_TRUE(std::any_of(later.begin(), later.end(), [](const auto& z) { return z.second == "ZombieCrawler"; }));
}

}  // namespace
