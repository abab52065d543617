/*
 * Checks the navigation mesh without agents: finding paths, building from bad geometry, saving to
 * bytes and reading back, and caching on disk and in memory. Meshes come from the fixture's blocks
 * or from a few triangles written out here. The failure tests run tables of cases and look for a
 * telling word in the error, so a case passes only when it fails for the expected reason. The
 * cache keeps its memory per process and not per object, so its test clears that memory whenever
 * the next answer has to come from the file.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <unistd.h>

#include <glm/gtc/matrix_transform.hpp>

#include "NavFixture.h"
#include "engine/nav/NavMeshCache.h"

using namespace engine;

namespace {

// Whether a polyline ever passes through the wall along z = 0 west of its east end.
bool CrossesWall(const std::vector<glm::vec3>& points, float wallEndX, float margin) {
    // Checks each pair of neighbouring corners; a path with fewer than two has no segment and
    // crosses nothing.
    for (size_t i = 1; i < points.size(); ++i) {
        const glm::vec3 a = points[i - 1], b = points[i];
        // Both ends on one side of z = 0 means no crossing; a corner exactly on the line counts
        // with the positive side.
        if ((a.z < 0) == (b.z < 0) || a.z == b.z) continue;
        // The share of the segment at which z reaches 0. From (0, -10) to (12, 10) in x and z, t
        // is 0.5 and the crossing lies at x = 6, inside a wall that ends at 12.
        const float t = a.z / (a.z - b.z);
        if (a.x + (b.x - a.x) * t < wallEndX - margin) return true;
    }
    return false;
}

TEST_F(NavTest, PathGoesRoundTheWallThroughTheGap) {
    std::shared_ptr<NavMesh> mesh = BuildMesh();
    ASSERT_TRUE(mesh);
    // With more than one tile the mesh also has to be joined across tile borders.
    EXPECT_GT(mesh->tileCount(), 1);
    NavPath path;
    ASSERT_EQ(mesh->FindPath({0, 0, -10}, {0, 0, 10}, path), NavStatus::Ok);
    ASSERT_GE(path.corners.size(), 3u);  // at least one turn at the gap
    EXPECT_NEAR(path.corners.front().x, 0, 0.3f);
    EXPECT_NEAR(path.corners.back().z, 10, 0.3f);
    EXPECT_FALSE(CrossesWall(path.corners, kWallEndX, 0.2f));
    // Round the wall's end: 2 × √(12² + 10²) ≈ 31 m, not the 20 m straight line.
    EXPECT_GT(path.Length(), 30);
    // The upper limit catches a path that finds the gap but wanders on the way.
    EXPECT_LT(path.Length(), 34);
}

TEST_F(NavTest, QueriesThatCannotSucceedSayWhy) {
    std::shared_ptr<NavMesh> mesh = BuildMesh();
    ASSERT_TRUE(mesh);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        glm::vec3 start, goal;
        NavStatus expected;
    } cases[] = {
        {"goal inside the closed pen", {0, 0, 10}, kPenCentre, NavStatus::Unreachable},
        {"goal far off the map", {0, 0, 10}, {500, 0, 0}, NavStatus::GoalOffMesh},
        {"goal high above the floor", {0, 0, 10}, {0, 50, 10}, NavStatus::GoalOffMesh},
        {"start off the map", {0, -30, 0}, {0, 0, 10}, NavStatus::StartOffMesh},
        {"not a number", {nan, 0, 0}, {0, 0, 10}, NavStatus::InvalidInput},
    };
    for (const Case& c : cases) {
        NavPath path;
        EXPECT_EQ(mesh->FindPath(c.start, c.goal, path), c.expected) << c.what;
        // The status is stored in the path as well as returned, and the two must agree.
        EXPECT_EQ(path.status, c.expected) << c.what;
    }
    // The pen's partial answer still leads as near as it gets: to the pen's outside.
    NavPath path;
    // The status is Unreachable, as in the table above, but the path is still filled in.
    mesh->FindPath({0, 0, 10}, kPenCentre, path);
    ASSERT_FALSE(path.corners.empty());
    // The pen's walls stand 3 m from its centre, so an end point nearer than that would be inside.
    EXPECT_GT(glm::distance(path.corners.back(), kPenCentre), 3);
    EXPECT_LT(glm::distance(path.corners.back(), kPenCentre), 7);
}

TEST(NavBuild, BrokenInputFailsCleanly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NavGeometry wall;  // upright only: nothing to stand on
    wall.AddTriangle({0, 0, 0}, {0, 3, 0}, {3, 0, 0});
    NavGeometry floor;
    floor.AddBox(glm::scale(glm::mat4(1), glm::vec3(10, 1, 10)));
    NavGeometry field;
    // With 0.05 m cells and 16 cells to a tile, a tile is 0.8 m wide; 1000 m then needs 1250 tiles
    // a side, over 1.5 million in all.
    field.AddBox(glm::scale(glm::mat4(1), glm::vec3(1000, 1, 1000)));
    // The index cases use three vertices, so 3 is the first index past the end and -1 the first
    // before the start.
    struct Case {
        const char* what;
        NavGeometry geometry;
        NavMeshSettings settings;
        const char* reason;
    } cases[] = {
        {"empty", {}, {}, "no triangles"},
        {"index past the vertices", {{0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 3}}, {}, "outside"},
        {"negative index", {{0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, -1, 2}}, {}, "outside"},
        {"ragged index list", {{0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1}}, {}, "multiple of 3"},
        {"vertex not a number", {{nan, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 2}}, {}, "finite"},
        {"nothing walkable", wall, {}, "walkable"},
        {"zero cell size", floor, {.cellSize = 0}, "positive"},
        {"tiny tiles", floor, {.tileSizeCells = 4}, "tile size"},
        {"map too big for the tiles", field, {.cellSize = 0.05f, .tileSizeCells = 16}, "tiles"},
    };
    for (const Case& c : cases) {
        NavBuildResult r = NavMesh::Build(c.geometry, c.settings);
        EXPECT_FALSE(r.mesh) << c.what;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
    }
}

// Rewrites the trailing FNV-1a checksum, so that damage past it reaches the tile checks.
void Reseal(std::vector<uint8_t>& bytes) {
    // Hashes everything but the last 8 bytes and writes the result over those. The buffer must
    // hold at least 8 bytes, and the two constants must match the ones used when saving.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i + 8 < bytes.size(); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    std::memcpy(bytes.data() + bytes.size() - 8, &h, 8);
}

TEST_F(NavTest, SavedBytesReadBackAndDamageIsRefused) {
    std::shared_ptr<NavMesh> mesh = BuildMesh();
    ASSERT_TRUE(mesh);
    const std::vector<uint8_t> bytes = mesh->ToBytes();
    std::string error;
    std::unique_ptr<NavMesh> copy = NavMesh::FromBytes(bytes, error);
    ASSERT_TRUE(copy) << error;
    NavPath a, b;
    mesh->FindPath({0, 0, -10}, {0, 0, 10}, a);
    copy->FindPath({0, 0, -10}, {0, 0, 10}, b);
    EXPECT_EQ(b.status, NavStatus::Ok);
    // Compared exactly, not within a tolerance: the same mesh data must give the same corners.
    EXPECT_EQ(a.corners, b.corners);

    // Where the first tile's header sits: after the file header and the tile's size.
    const size_t firstTile = 4 + 4 + sizeof(NavMeshSettings) + 4 + 4 + 12 + 4 + 4 + 4;
    // Damage without Reseal is caught by the checksum, or by a check that comes before it: an
    // empty buffer is "truncated" and a changed first byte is a wrong "version". Resealed damage
    // passes the checksum and must be caught further in, so the same cut in half is "checksum"
    // without Reseal and "truncated" with it.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    } cases[] = {
        {"empty", [](auto& v) { v.clear(); }, "truncated"},
        {"cut in half", [](auto& v) { v.resize(v.size() / 2); }, "checksum"},
        {"cut and resealed", [](auto& v) { v.resize(v.size() / 2); Reseal(v); }, "truncated"},
        {"one bit flipped", [](auto& v) { v[v.size() / 3] ^= 4; }, "checksum"},
        {"other format", [](auto& v) { v[0] = 'X'; }, "version"},
        {"tile polygon count inflated", [&](auto& v) { v[firstTile + 24] += 1; Reseal(v); }, "tile"},
        {"tile magic broken", [&](auto& v) { v[firstTile] ^= 1; Reseal(v); }, "format"},
        {"trailing bytes", [](auto& v) { v.insert(v.end() - 8, 3, 0); Reseal(v); }, "trailing"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        c.damage(damaged);
        // Emptied so that the reason left by the case before cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(NavMesh::FromBytes(damaged, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(NavTest, CacheRebuildsWhenTheMapChangesAndSurvivesADamagedFile) {
    // The process id keeps test runs at the same time apart; the folder is removed first in case
    // an earlier run left one behind.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("navcache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    NavMeshCache::ClearMemory();
    NavMeshCache cache(folder);
    NavGeometry geometry = NavGeometry::FromStaticGeometry(app_.world());

    NavBuildResult first = cache.LoadOrBuild("Warehouse", geometry, {});
    ASSERT_TRUE(first.mesh) << first.error;
    EXPECT_FALSE(first.fromCache);
    NavMeshCache::ClearMemory();  // from the file this time
    NavBuildResult second = cache.LoadOrBuild("Warehouse", geometry, {});
    ASSERT_TRUE(second.mesh);
    EXPECT_TRUE(second.fromCache);
    EXPECT_TRUE(second.cacheWarning.empty());

    // The map file moved a block: other geometry, a fresh build that replaces the file.
    Block({10, 0.5f, 10}, {2, 1, 2});
    NavGeometry changed = NavGeometry::FromStaticGeometry(app_.world());
    // Same name as before, so only the changed geometry can make the cache build again.
    NavBuildResult rebuilt = cache.LoadOrBuild("Warehouse", changed, {});
    ASSERT_TRUE(rebuilt.mesh);
    EXPECT_FALSE(rebuilt.fromCache);
    EXPECT_TRUE(cache.LoadOrBuild("Warehouse", changed, {}).fromCache);
    // Other settings are another key too.
    EXPECT_FALSE(cache.LoadOrBuild("Warehouse", changed, {.agentRadius = 0.6f}).fromCache);

    // Damage inside the file: reported, rebuilt, and good again next time.
    const std::filesystem::path file = cache.PathFor("Warehouse");
    {
        // Opened for reading and writing so that the rest of the file stays; opening for output
        // alone would empty it. The stream closes with the block, before the cache reads the file.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(200);
        f.put('\x7f');
    }
    NavMeshCache::ClearMemory();  // a new process, reading the damaged file
    // The file holds the last build, the one with radius 0.6. Asking with the same settings makes
    // the damage, and not a differing key, the reason to rebuild.
    NavBuildResult repaired = cache.LoadOrBuild("Warehouse", changed, {.agentRadius = 0.6f});
    ASSERT_TRUE(repaired.mesh);
    EXPECT_FALSE(repaired.fromCache);
    EXPECT_NE(repaired.cacheWarning.find("damaged"), std::string::npos) << repaired.cacheWarning;
    EXPECT_TRUE(cache.LoadOrBuild("Warehouse", changed, {.agentRadius = 0.6f}).fromCache);
    // Dots, the slash and the space each become an underscore, so a map name cannot lead out of
    // the cache folder.
    EXPECT_EQ(cache.PathFor("../evil name").filename(), "___evil_name.navmesh");
    // Without a folder: memory only, and the same process reads it back from there.
    NavMeshCache memoryOnly{{}};
    // "Open" has not been asked for before in this test, so the first call has to build.
    EXPECT_FALSE(memoryOnly.LoadOrBuild("Open", geometry, {.cellSize = 0.25f}).fromCache);
    NavBuildResult again = memoryOnly.LoadOrBuild("Open", geometry, {.cellSize = 0.25f});
    EXPECT_TRUE(again.fromCache);
    // Having no folder is a normal way to run and must not be reported as a warning.
    EXPECT_TRUE(again.cacheWarning.empty()) << again.cacheWarning;
    std::filesystem::remove_all(folder);
}

}  // namespace
