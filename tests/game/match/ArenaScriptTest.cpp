/*
 * Loads map scenes through the shared fixture and checks which spawn, lobby and hidden points an
 * arena hands out for a team, an index or a game mode. The usual path is to load a scene in a
 * mode, ask the arena for a point, and compare it with the named containers in that scene. Later
 * tests follow the arena instance through scene changes and a second app, the hook that adds match
 * objects, and the floor trigger, whose template is registered between two loads. Loading another
 * scene replaces the current one, so pointers taken from an earlier load must not be used
 * afterwards.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/match/MapLayout.h"
#include "tests/game/match/MapSceneFixture.h"

using namespace game;

namespace {

using namespace MapContainers;
using engine::Transform;

using ArenaScriptTest = MapSceneFixture;

// A null or parentless point gives "(none)", so a missing point fails the comparison with a
// readable value. Returning std::string also makes the checks compare text rather than the
// addresses of two C strings.
std::string ParentName(const Transform* t) {
    return t && t->parent() ? t->parent()->gameObject().name() : std::string("(none)");
}

TEST_F(ArenaScriptTest, RespawnPointByTeamDrawsFromThatTeamsPoints) {
    ArenaScript* arena = Load("Dust2", GameMode::TeamFight);
    ASSERT_NE(arena, nullptr);
    // None and UnDef have no points of their own, so both are expected to draw from the shared
    // container.
    struct Case {
        TeamID team;
        const char* container;
    } cases[] = {{TeamID::TeamA, kTeamAPoints},
                 {TeamID::TeamB, kTeamBPoints},
                 {TeamID::None, kRespawnPoints},
                 {TeamID::UnDef, kRespawnPoints}};
    for (const Case& c : cases) {
        std::set<Transform*> seen;
        // The draws are random, so the count has to make a missed point practically impossible.
        // With 8 evenly drawn points, one given point is missed with chance (7/8)^400, about 1 in
        // 10^23.
        for (int i = 0; i < 400; ++i) {
            Transform* point = arena->GetRespawnPoint(c.team);
            ASSERT_EQ(ParentName(point), c.container) << ToString(c.team);
            seen.insert(point);
        }
        EXPECT_EQ(seen.size(), PointsOf(c.container).size()) << "every point gets drawn";
    }
    EXPECT_EQ(ParentName(arena->GetRandomRespawnPoint()), kRespawnPoints);
}

TEST_F(ArenaScriptTest, BattleRoyaleStartPointByIndexFallsBackToRandomPastTheEnd) {
    ArenaScript* arena = Load("BR", GameMode::BattleRoyalePvP);
    ASSERT_NE(arena, nullptr);
    const std::vector<Transform*> points = PointsOf(kRespawnPoints);
    ASSERT_EQ(arena->RespawnPoints.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(arena->GetBattleRoyalePvPPointAtIndex(int(i)), points[i]);
    // size() is the first index past the end and catches a check that is off by one; -1 catches a
    // check of the upper bound alone.
    for (int index : {int(points.size()), int(points.size()) + 5, -1}) {
        std::set<Transform*> seen;
        for (int i = 0; i < 50; ++i) {
            Transform* point = arena->GetBattleRoyalePvPPointAtIndex(index);
            ASSERT_EQ(ParentName(point), kRespawnPoints) << index;
            seen.insert(point);
        }
        // An index clamped to the first or last point would pass the container check too. Seeing
        // at least two different points in 50 draws rules that out.
        EXPECT_GT(seen.size(), 1u) << "index " << index << " should give a random point";
    }
}

TEST_F(ArenaScriptTest, LobbyPointsComeFromTheLobbyContainers) {
    ArenaScript* arena = Load("PolyWarBR", GameMode::BattleRoyaleTeams);
    ASSERT_NE(arena, nullptr);
    // Repeated so that a pick which strays into another container only now and then is likely to
    // show up.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ParentName(arena->GetBattleRoyalePvPLobbyPoint()), kBattleRoyalePvPLobbyPoints);
        EXPECT_EQ(ParentName(arena->GetBattleRoyaleTeamsLobbyPoint(TeamID::TeamA)),
                  kBattleRoyaleTeamALobbyPoints);
        // Anyone not in team A waits with team B.
        for (TeamID team : {TeamID::TeamB, TeamID::None, TeamID::UnDef})
            EXPECT_EQ(ParentName(arena->GetBattleRoyaleTeamsLobbyPoint(team)),
                      kBattleRoyaleTeamBLobbyPoints);
    }
    EXPECT_EQ(arena->GetHiddenRespawnPoint(), MapChild("HiddenPoint"));
}

TEST_F(ArenaScriptTest, MissingPointsGiveNullNeverACrash) {
    ArenaScript* arena = Load("Dust2", GameMode::PvP);  // no battle royale on this map
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->GetBattleRoyalePvPLobbyPoint(), nullptr);
    EXPECT_EQ(arena->GetBattleRoyaleTeamsLobbyPoint(TeamID::TeamA), nullptr);
    EXPECT_EQ(arena->GetBattleRoyaleTeamsLobbyPoint(TeamID::TeamB), nullptr);

    // An arena whose scene set nothing at all.
    engine::GameObject* bare = app.world().Create("BareArena");
    // No frame runs between adding the component and the next check, so the arena has to register
    // itself as the instance while it is being added.
    ArenaScript* empty = bare->AddComponent<ArenaScript>();
    EXPECT_EQ(ArenaScript::instance.in(app), empty);  // the newest arena takes over
    EXPECT_EQ(empty->GetRandomRespawnPoint(), nullptr);
    EXPECT_EQ(empty->GetRespawnPoint(TeamID::TeamA), nullptr);
    EXPECT_EQ(empty->GetRespawnPoint(TeamID::None), nullptr);
    // With an empty list even index 0 is past the end, so this takes the random fallback, which
    // then has nothing to draw from and must give null.
    EXPECT_EQ(empty->GetBattleRoyalePvPPointAtIndex(0), nullptr);
    EXPECT_EQ(empty->GetBattleRoyalePvPPointAtIndex(-3), nullptr);
    EXPECT_EQ(empty->GetHiddenRespawnPoint(), nullptr);
    EXPECT_TRUE(empty->IsCategoryAllowed("Vehicles"));
}

TEST_F(ArenaScriptTest, LobbyFenceAndLootBoxesOnlyInBattleRoyale) {
    // Walks the modes by number, so GameMode values must run from 0 without gaps. A new mode is
    // tested without further work and is expected to have both objects switched off.
    for (int m = 0; m < kGameModeCount; ++m) {
        const GameMode mode = GameMode(m);
        const bool battleRoyale =
            mode == GameMode::BattleRoyalePvP || mode == GameMode::BattleRoyaleTeams;
        ArenaScript* arena = Load("MilitaryBase2", mode);
        ASSERT_NE(arena, nullptr);
        // Both objects have to exist in every mode, since the mode changes only whether they are
        // active. Stopping here also protects the dereferences below.
        ASSERT_TRUE(arena->BRLobbyBorder && arena->LootBoxContainer);
        EXPECT_EQ(arena->BRLobbyBorder->activeInHierarchy(), battleRoyale) << ToString(mode);
        EXPECT_EQ(arena->LootBoxContainer->activeInHierarchy(), battleRoyale) << ToString(mode);
        EXPECT_GE(arena->BRLobbyBorder->transform().childCount(), 4u);
    }
}

TEST_F(ArenaScriptTest, ZombieSpawnsAndSandboxSettingsComeFromTheFile) {
    ArenaScript* arena = Load("Warehouse", GameMode::ZombieSurvival);
    ASSERT_NE(arena, nullptr);
    const std::vector<Transform*> zombies = PointsOf(kZombieSpawnPoints);
    ASSERT_GE(zombies.size(), 8u);
    ASSERT_EQ(arena->ZombieSpawnPoints.size(), zombies.size());
    for (size_t i = 0; i < zombies.size(); ++i)
        EXPECT_EQ(&arena->ZombieSpawnPoints[i]->transform(), zombies[i]);
    EXPECT_TRUE(arena->isNavMeshArena);
    EXPECT_EQ(arena->maxVehiclesCount, 2);  // an indoor hall
    EXPECT_TRUE(arena->IsCategoryAllowed("Props"));
    EXPECT_FALSE(arena->IsCategoryAllowed("Vehicles"));
    // Kept last because this load replaces the scene that arena belongs to.
    EXPECT_TRUE(Load("Dust2")->IsCategoryAllowed("Vehicles"));  // empty list: everything
}

TEST_F(ArenaScriptTest, InstanceBelongsToItsSceneAndItsApp) {
    // A scene that creates nothing, so loading it shows that the instance goes away with its
    // arena.
    app.scenes().Register("MainMenu", [](engine::App&) {});
    ArenaScript* dust = Load("Dust2");
    ASSERT_NE(dust, nullptr);
    ArenaScript* lava = Load("Lava");
    ASSERT_NE(lava, nullptr);
    EXPECT_EQ(app.world().FindObjectsOfType<ArenaScript>().size(), 1u);
    Load("MainMenu");
    EXPECT_EQ(ArenaScript::instance.in(app), nullptr);

    engine::App other({.name = "other"});
    EXPECT_EQ(ArenaScript::instance.in(other), nullptr);
}

// Records, when it wakes, whether the arena was already awake.
class MatchProbe : public engine::Component {
public:
    void Awake() override { sawArena = ArenaScript::instance.get() != nullptr; }
    // Starts false, so a probe that never wakes fails the test just like one that wakes before the
    // arena.
    bool sawArena = false;
};

TEST_F(ArenaScriptTest, SceneHookAddsMatchObjectsAfterTheMap) {
    std::vector<MapID> calls;
    MatchProbe* probe = nullptr;
    SetMapSceneHook([&](engine::App& a, MapID id) {
        calls.push_back(id);
        EXPECT_NE(a.world().Find("Arena"), nullptr);
        EXPECT_NE(a.world().Find("Map"), nullptr);
        // Each load overwrites probe, so after two loads it points at the object in the current
        // scene and not at the one that went away with Farm.
        probe = a.world().Create("GameController")->AddComponent<MatchProbe>();
    });
    Load("Farm");
    Load("QuillmothHouse");
    EXPECT_EQ(calls, (std::vector<MapID>{MapID::Farm, MapID::QuillmothHouse}));
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->sawArena);
    // The hook holds calls and probe by reference, so it must not outlive them. The load that
    // follows shows that a null hook is skipped: calls stays at 2 entries.
    SetMapSceneHook(nullptr);
    Load("Farm");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ArenaScriptTest, FloorTriggerIsPlacedUnderTheMapOnceItsTemplateExists) {
    Load("Proto01", GameMode::Sandbox);
    // One frame is run before looking, so a trigger placed by the first update instead of during
    // the load would be seen as well.
    app.Frame(0.02);
    EXPECT_EQ(app.world().Find("FloorTrigger"), nullptr);
    EXPECT_TRUE(app.log().errors().empty());

    // The builder does nothing, so the position and rotation checked below cannot come from the
    // template itself.
    app.templates().Register(ArenaScript::kFloorTriggerTemplate, [](engine::GameObject&) {});
    Load("Proto01", GameMode::Sandbox);
    app.Frame(0.02);
    engine::GameObject* trigger = app.world().Find(ArenaScript::kFloorTriggerTemplate);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->transform().position(), glm::vec3(0, -90, 0));
    const glm::vec3 down = trigger->transform().up();
    EXPECT_NEAR(down.z, -1, 1e-5);  // turned -90 degrees about x: its up now faces -z
}

}  // namespace
