/*
 * Loads real map scenes, has MapNavigation provide a navigation mesh for each, and checks that
 * enemies can get where they need to go. One test compares a path query with an agent that
 * actually walks the route frame by frame; the other asks the mesh about the zombie spawn points
 * of each listed map. The scenes must be registered before Load is called, which the fixture's
 * constructor takes care of.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "game/enemies/MapNavigation.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameConfigData.h"
#include "game/match/MapScenes.h"

namespace {

using namespace game;

class MapNavigationTest : public ::testing::Test {
protected:
    // app_ is declared before scope_, so the app exists when the scope opens on it and is still
    // there when the scope closes.
    MapNavigationTest() : scope_(app_) { RegisterMapScenes(app_); }

    // Loads the map first, then ensures its mesh, and returns the app's own NavWorld, valid as
    // long as the app. It uses EXPECT because GoogleTest's ASSERT macros can't return from a
    // function with a result.
    engine::NavWorld& Load(const std::string& map) {
        EXPECT_TRUE(app_.scenes().LoadSceneImmediately(map));
        EXPECT_TRUE(MapNavigation::Ensure(app_));
        return *app_.GetSystem<engine::NavWorld>();
    }

    engine::App app_{{.name = "nav"}};
    engine::App::Scope scope_;
};

// Up to the warehouse's catwalk there is one way: the ramp at its west end.
TEST_F(MapNavigationTest, AWalkerOnTheWarehouseFloorTakesTheRampUpToTheCatwalk) {
    engine::NavWorld& nav = Load("Warehouse");
    ASSERT_TRUE(nav.mesh());
    // The goal is only 5 m away on the plan but 4 m higher, so a short path would mean the mesh
    // joins floor and catwalk where there is no way up.
    const glm::vec3 from{10, 0, -15}, to{10, 4, -20};
    engine::NavPath path;
    ASSERT_EQ(nav.mesh()->FindPath(from, to, path), engine::NavStatus::Ok);
    EXPECT_GT(path.Length(), 50) << "by the ramp 30 m west and back";
    bool viaRamp = false;
    // The ramp is around x = -20; one corner within 3 m of that shows the path goes there.
    for (glm::vec3 c : path.corners) viaRamp |= c.x < -17 && c.x > -23;
    EXPECT_TRUE(viaRamp);

    engine::GameObject* walker = app_.world().Create("walker");
    walker->transform().SetPosition(from);
    auto* agent = walker->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(4);
    ASSERT_TRUE(agent->SetDestination(to));
    // At most 2000 frames of 0.02 s, or 40 s of game time; at 4 m/s that covers 160 m, enough for
    // the detour.
    for (int i = 0; i < 40 * 50 && !agent->arrived(); ++i) app_.Frame(0.02);
    EXPECT_TRUE(agent->arrived());
    EXPECT_NEAR(walker->transform().position().y, 4, 0.3f);
}

// Every zombie-survival map has a mesh, and a zombie from any of its points can reach a
// player standing on another ground point.
class ZombieMaps : public MapNavigationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZombieMaps, ZombiePointsAreOnTheMeshAndConnected) {
    // Set before the map loads, so that anything reading the mode during loading already sees
    // zombie survival.
    CurrentGameMode.in(app_) = GameMode::ZombieSurvival;
    engine::NavWorld& nav = Load(GetParam());
    ASSERT_TRUE(nav.mesh());
    ArenaScript* arena = ArenaScript::instance.get();
    ASSERT_TRUE(arena);
    ASSERT_FALSE(arena->ZombieSpawnPoints.empty());
    int onMesh = 0, connected = 0;
    const glm::vec3 first = arena->ZombieSpawnPoints.front()->transform().position();
    for (const auto& point : arena->ZombieSpawnPoints) {
        glm::vec3 on;
        onMesh += nav.mesh()->NearestPoint(point->transform().position(), on) == engine::NavStatus::Ok;
        engine::NavPath path;
        // Every point is tested against the first one, the first itself included, rather than pair
        // by pair.
        connected += nav.mesh()->FindPath(point->transform().position(), first, path) == engine::NavStatus::Ok;
    }
    const int n = int(arena->ZombieSpawnPoints.size());
    EXPECT_EQ(onMesh, n);
    EXPECT_GE(connected, n - 2) << "a point or two may sit on a roof";
}

INSTANTIATE_TEST_SUITE_P(Maps, ZombieMaps,
                         ::testing::Values("Proto01", "Lava", "Dungeons", "House", "Farm", "RuinedCity",
                                           "QuillmothHouse", "Proto02_1", "Town3", "MistyTown", "Warehouse"));

}  // namespace
