/*
 * Checks the map files in the content folder against what the game modes need: enough points in
 * the right containers, standing on ground and clear of blocks, with room for planes and
 * helicopters. MapList reads maps.json once for all tests, and the MapContent tests run once per
 * map id, loading that map's scene and in places comparing it with its separately parsed layout
 * file. For geometry checks the scene's static objects become Solid entries, which Inside and
 * SurfaceUnder probe at sample positions. A final test walks the battle royale maps and checks
 * that lobby points lie within the fence and match points outside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/util/ContentPath.h"
#include "game/economy/InventoryCategoryType.h"
#include "game/match/MapLayout.h"
#include "tests/game/match/MapSceneFixture.h"

using namespace game;

namespace {

using namespace MapContainers;

// Where each game type takes its players from (the spawn choices of the match controller
// and the modes); BonusPoints and the team containers exist on every map.
const std::map<GameMode, std::vector<const char*>> kContainersPerMode = {
    {GameMode::PvP, {kRespawnPoints}},
    {GameMode::TeamFight, {kTeamAPoints, kTeamBPoints}},
    {GameMode::Sandbox, {kRespawnPoints}},
    {GameMode::ZombieSurvival, {kRespawnPoints, kZombieSpawnPoints}},
    {GameMode::CaptureFlag, {kTeamAPoints, kTeamBPoints}},
    {GameMode::BattleRoyalePvP, {kBattleRoyalePvPLobbyPoints, kRespawnPoints, kLootBoxContainer}},
    {GameMode::BattleRoyaleTeams,
     {kBattleRoyaleTeamALobbyPoints, kBattleRoyaleTeamBLobbyPoints, kTeamAPoints, kTeamBPoints,
      kLootBoxContainer}},
    {GameMode::PlantBomb, {kTeamAPoints, kTeamBPoints}},
};
const char* kEveryMap[] = {kRespawnPoints, kTeamAPoints, kTeamBPoints, kBonusPoints};
// Maps without a battle royale mode must not have these containers at all, not even empty ones.
const char* kBattleRoyaleOnly[] = {kBattleRoyalePvPLobbyPoints, kBattleRoyaleTeamALobbyPoints,
                                   kBattleRoyaleTeamBLobbyPoints, kLootBoxContainer};

// Parsed on the first call and kept for the rest of the process, so a load failure is reported in
// whichever test asks first.
const std::vector<Map>& MapList() {
    static const std::vector<Map> maps = [] {
        std::vector<Map> out;
        std::string error;
        EXPECT_TRUE(LoadMapList(engine::ContentPath("maps.json"), out, error)) << error;
        return out;
    }();
    return maps;
}

bool HostsBattleRoyale(const Map& map) {
    return map.Supports(GameMode::BattleRoyalePvP) || map.Supports(GameMode::BattleRoyaleTeams);
}

// The transform is borrowed from the loaded scene, so a Solid is of use only until the next load.
struct Solid {
    engine::Transform* transform;
    engine::MeshShape shape;
};

// Moving the point into the mesh's own space removes position, rotation and scale, leaving a shape
// that spans -0.5 to 0.5 on each axis. The margin therefore scales with the object: a box 10 m
// wide ignores its outer 0.1 m on each side. Shapes other than cylinders are tested as boxes.
bool Inside(const Solid& s, glm::vec3 p) {
    const glm::vec3 l = s.transform->InverseTransformPoint(p);  // unit mesh space
    constexpr float kTouch = 0.49f;  // resting against a face is not inside
    if (std::abs(l.y) > kTouch) return false;
    if (s.shape == engine::MeshShape::Cylinder) return l.x * l.x + l.z * l.z < kTouch * kTouch;
    return std::abs(l.x) < kTouch && std::abs(l.z) < kTouch;
}

// The w of a unit quaternion is the cosine of half the angle, so this limit allows a turn of about
// half a degree. A turn about the vertical axis fails too, which SurfaceUnder needs because it
// measures boxes along the world axes. The absolute value is there because q and -q are the same
// rotation.
bool Upright(const engine::Transform& t) { return std::abs(t.rotation().w) > 0.99999f; }

// The top of the highest upright box under p that is not above it, or -inf.
float SurfaceUnder(const std::vector<Solid>& solids, glm::vec3 p) {
    // With no box below, the result stays so low that the height above ground comes out near 1e9,
    // far over the 0.5 m limit in the point test.
    float best = -1e9f;
    for (const Solid& s : solids) {
        if (s.shape != engine::MeshShape::Box || !Upright(*s.transform)) continue;
        const glm::vec3 c = s.transform->position(), half = s.transform->lossyScale() * 0.5f;
        if (std::abs(p.x - c.x) > half.x || std::abs(p.z - c.z) > half.z) continue;
        const float top = c.y + half.y;
        // The 0.01 slack keeps a surface that rounding has put slightly above the point. For p.y =
        // 0, a top at 0.005 still counts, while one at 0.5 is passed over.
        if (top <= p.y + 0.01f) best = std::max(best, top);
    }
    return best;
}

// The test parameter is the numeric MapID, which gives both the scene name and the entry in
// maps.json.
class MapContent : public MapSceneFixture, public ::testing::WithParamInterface<int> {
protected:
    MapID id() const { return MapID(GetParam()); }
    std::string name() const { return SceneName(id()); }
    const Map& entry() const {
        auto it = std::find_if(MapList().begin(), MapList().end(),
                               [&](const Map& m) { return m.mapID == id(); });
        EXPECT_NE(it, MapList().end()) << name() << " is not in maps.json";
        return *it;
    }
    // Played in a type the map supports; battle royale first, so its loot is switched on.
    ArenaScript* LoadInSupportedMode() {
        const Map& m = entry();
        // front() needs a non-empty list, so every map listed in maps.json must name at least one
        // mode.
        GameMode mode = m.compModes.front();
        if (m.Supports(GameMode::BattleRoyalePvP)) mode = GameMode::BattleRoyalePvP;
        return Load(name(), mode);
    }
};

TEST_P(MapContent, FileLoadsAndTheSceneBuildsWithoutErrors) {
    MapLayout layout;
    std::string error;
    ASSERT_TRUE(LoadMapLayout(engine::ContentPath("maps/" + name() + ".json"), layout, error))
        << error;
    EXPECT_EQ(layout.map, name());
    EXPECT_GT(layout.blocks.size(), 4u);
    for (const std::string& category : layout.allowedInvCategories)
        EXPECT_TRUE(ParseInventoryCategoryType(category)) << category;

    ArenaScript* arena = LoadInSupportedMode();
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(app.log().errors().empty()) << app.log().errors().front();
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->maxVehiclesCount, layout.maxVehiclesCount);
    EXPECT_EQ(arena->isNavMeshArena, layout.isNavMeshArena);
    // One object for the ground, one for each solid block and one for each fence wall. With 10
    // blocks of which 7 are solid, and 4 walls, that makes 1 + 7 + 4 = 12.
    EXPECT_EQ(app.world().FindObjectsOfType<engine::StaticGeometry>().size(),
              1 + std::count_if(layout.blocks.begin(), layout.blocks.end(), [](const MapBlock& b) {
                  return b.solid;
              }) + layout.brLobbyBorder.size());
}

TEST_P(MapContent, EveryGameTypeOfTheMapFindsItsPoints) {
    LoadInSupportedMode();
    const Map& m = entry();
    for (const char* container : kEveryMap) EXPECT_GE(PointsOf(container).size(), 8u) << container;
    // at() throws for a mode without an entry, so a new game mode must be added to
    // kContainersPerMode before a map can list it.
    for (GameMode mode : m.compModes)
        for (const char* container : kContainersPerMode.at(mode))
            EXPECT_GE(PointsOf(container).size(), 8u) << ToString(mode) << " needs " << container;
    // A full solo battle royale room puts each player on a point of his own.
    if (m.Supports(GameMode::BattleRoyalePvP)) {
        EXPECT_GE(PointsOf(kRespawnPoints).size(), 20u);
    }
    if (!HostsBattleRoyale(m)) {
        for (const char* container : kBattleRoyaleOnly)
            EXPECT_EQ(MapChild(container), nullptr) << container;
        EXPECT_EQ(MapChild("BRLobbyBorder"), nullptr);
    }
    engine::Transform* hidden = MapChild("HiddenPoint");
    ASSERT_NE(hidden, nullptr);
    EXPECT_LT(hidden->position().y, -10);
}

TEST_P(MapContent, PointsStandOnGroundInsideTheBoundsAndOutsideBlocks) {
    ArenaScript* arena = LoadInSupportedMode();
    ASSERT_NE(arena, nullptr);
    // Each static object must also carry a MeshRenderer, because its shape is read without a null
    // check.
    std::vector<Solid> solids;
    for (engine::StaticGeometry* g : app.world().FindObjectsOfType<engine::StaticGeometry>())
        solids.push_back({&g->gameObject().transform(),
                          g->gameObject().GetComponent<engine::MeshRenderer>()->shape});
    MapLayout layout;
    std::string error;
    ASSERT_TRUE(LoadMapLayout(engine::ContentPath("maps/" + name() + ".json"), layout, error));
    for (const MapPointContainer& c : layout.containers) {
        std::vector<engine::Transform*> points = PointsOf(c.name);
        ASSERT_EQ(points.size(), c.points.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i) {
            const glm::vec3 p = points[i]->position();
            const std::string where = c.name + "[" + std::to_string(i) + "]";
            // Exact equality works because the file's numbers are expected to be world positions,
            // so the map root and the containers must not shift, turn or scale their children.
            EXPECT_EQ(p, c.points[i].position) << where << ": not in file order";
            EXPECT_TRUE(glm::all(glm::greaterThan(p, arena->bounds.min)) &&
                        glm::all(glm::lessThan(p, arena->bounds.max)))
                << where << " is outside the map";
            const float above = p.y - SurfaceUnder(solids, p);
            EXPECT_TRUE(above >= 0 && above <= 0.5f) << where << " floats " << above << " m up";
            for (const Solid& s : solids)
                for (float h : {0.05f, 0.9f, 1.7f})
                    EXPECT_FALSE(Inside(s, p + glm::vec3(0, h, 0)))
                        << where << " is inside " << s.transform->gameObject().name() << " at "
                        << s.transform->position().x << "," << s.transform->position().z;
        }
    }
}

// A plane stands at the start of a level, clear strip along its nose, long enough to reach
// its speed and pull up; a helicopter stands where its rotor sweeps nothing.
TEST_P(MapContent, PlanesHaveARunwayAndHelicoptersAClearPad) {
    ArenaScript* arena = LoadInSupportedMode();
    ASSERT_NE(arena, nullptr);
    std::vector<Solid> solids;
    for (engine::StaticGeometry* g : app.world().FindObjectsOfType<engine::StaticGeometry>())
        solids.push_back({&g->gameObject().transform(),
                          g->gameObject().GetComponent<engine::MeshRenderer>()->shape});
    // Tests a column of three heights over p, so a low kerb and something hanging at 2.2 m both
    // count as blocking.
    auto blocked = [&](glm::vec3 p) {
        for (const Solid& s : solids)
            for (float h : {0.3f, 1.2f, 2.2f})
                if (Inside(s, p + glm::vec3(0, h, 0))) return true;
        return false;
    };
    for (engine::Transform* plane : PointsOf("InvObjSpawner_Plane")) {
        const glm::vec3 at = plane->position(), nose = plane->forward(), right = plane->right();
        // Samples a strip 10 m wide and 70 m long: 36 steps of 2 m with three positions across,
        // 108 spots per plane.
        for (float d = 0; d <= 70; d += 2)
            for (float w : {-5.0f, 0.0f, 5.0f}) {
                const glm::vec3 p = at + nose * d + right * w;
                EXPECT_FALSE(blocked(p)) << "the runway is blocked " << d << " m ahead, " << w << " m aside";
                // Height is compared with the ground under the plane itself, not with the previous
                // sample, so a gentle slope cannot add up unnoticed.
                EXPECT_LE(std::abs(SurfaceUnder(solids, p) - SurfaceUnder(solids, at)), 0.05f)
                    << "the runway is not level " << d << " m ahead, " << w << " m aside";
            }
    }
    for (engine::Transform* heli : PointsOf("InvObjSpawner_Helicopter"))
        for (int i = 0; i < 16; ++i) {
            // Sixteen steps of 22.5 degrees make a full circle. For i = 4 the angle is 90 degrees,
            // so the offset is (r, 0, 0).
            const float a = glm::radians(22.5f * float(i));
            for (float r : {3.0f, 7.0f})
                EXPECT_FALSE(blocked(heli->position() + glm::vec3(std::sin(a) * r, 0, std::cos(a) * r)))
                    << "the rotor would hit something " << r << " m out";
        }
}

using BattleRoyaleMaps = MapSceneFixture;

TEST_F(BattleRoyaleMaps, LobbyPointsAreFencedInAndNobodyElseStartsThere) {
    // Counts the maps actually checked, so the test cannot pass by skipping all of them.
    int maps = 0;
    for (const Map& m : MapList()) {
        if (!HostsBattleRoyale(m)) continue;
        ++maps;
        SCOPED_TRACE(SceneName(m.mapID));
        Load(SceneName(m.mapID), GameMode::BattleRoyaleTeams);
        engine::Transform* fence = MapChild("BRLobbyBorder");
        ASSERT_NE(fence, nullptr);
        // Starts inside out, so the first wall sets both corners: a wall centred at x = 10 and 2 m
        // wide gives lo.x = 9 and hi.x = 11.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (engine::Transform* wall : fence->children()) {
            // Half the scale is the wall's reach along the world axes only while the wall is not
            // rotated.
            const glm::vec3 half = wall->lossyScale() * 0.5f;
            lo = glm::min(lo, wall->position() - half);
            hi = glm::max(hi, wall->position() + half);
        }
        // Height is left out, so only the position on the ground plan decides, measured to the
        // outer faces of the walls.
        auto fenced = [&](glm::vec3 p) {
            return p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z;
        };
        for (const char* container : {kBattleRoyalePvPLobbyPoints, kBattleRoyaleTeamALobbyPoints,
                                      kBattleRoyaleTeamBLobbyPoints})
            for (engine::Transform* point : PointsOf(container))
                EXPECT_TRUE(fenced(point->position())) << container;
        for (const char* container :
             {kRespawnPoints, kTeamAPoints, kTeamBPoints, kLootBoxContainer})
            for (engine::Transform* point : PointsOf(container))
                EXPECT_FALSE(fenced(point->position())) << container;
    }
    EXPECT_GE(maps, 3);
}

// The upper end of Range is excluded, so ids run from 0 to kMapCount - 1 and each of them needs an
// entry in maps.json.
INSTANTIATE_TEST_SUITE_P(AllMaps, MapContent, ::testing::Range(0, kMapCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits and underscores, which limits what a scene may be called.
                             return SceneName(MapID(info.param));
                         });

}  // namespace
