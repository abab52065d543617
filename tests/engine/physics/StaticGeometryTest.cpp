/*
 * Builds a small map of scaled unit meshes, gives the marked blocks colliders, then measures rays
 * against them, so that the shape and size of a collider show up as a distance. Block makes the
 * objects under one moved parent. BuildStaticColliders has to run before the first ray, because
 * rays meet only colliders, not meshes.
 */
#include "PhysicsFixture.h"
#include "engine/physics/StaticGeometryBuilder.h"
#include "engine/scene/MeshRenderer.h"

using namespace engine;

namespace {

// A map block as the map loader makes it: a unit mesh scaled to the block's size.
GameObject* Block(World& world, GameObject* map, MeshShape shape, glm::vec3 position, glm::vec3 size,
                  bool solid = true) {
    GameObject* block = world.Create("block", map);
    block->transform().SetLocalPosition(position);
    block->transform().SetLocalScale(size);
    block->AddComponent<MeshRenderer>()->shape = shape;
    if (solid) block->AddComponent<StaticGeometry>();
    return block;
}

TEST_F(PhysicsTest, StaticCollidersAreBuiltFromSolidMapBlocks) {
    World& world = app_.world();
    GameObject* map = world.Create("Map");
    map->transform().SetPosition({0, 0, 100});  // blocks sit under a moved parent
    Block(world, map, MeshShape::Box, {0, -0.5f, 0}, {40, 1, 40});
    Block(world, map, MeshShape::Cylinder, {5, 1, 0}, {2, 2, 2});
    Block(world, map, MeshShape::Sphere, {-5, 1, 0}, {3, 3, 3});
    Block(world, map, MeshShape::Plane, {0, 4, 5}, {4, 1, 4});
    Block(world, map, MeshShape::Box, {0, 1, -5}, {1, 1, 1}, false);  // decoration: no collider
    GameObject* own = Block(world, map, MeshShape::Box, {0, 1, 8}, {1, 1, 1});
    own->AddComponent<BoxCollider>()->SetSize({3, 1, 1});  // a block with its own collider keeps it

    // Six blocks give four colliders: the decoration carries no StaticGeometry and the last block
    // brings its own BoxCollider. The second run must count 0, or a repeated call would stack
    // duplicates.
    EXPECT_EQ(StaticGeometryBuilder::BuildStaticColliders(world), 4);
    EXPECT_EQ(StaticGeometryBuilder::BuildStaticColliders(world), 0);  // once only

    // Origins are in world space, so the map's 100 is added to z. The cylinder at z 100 with
    // radius 1 is met at 99, which is 9 from z 90. The ray at x 1.2 would miss a 1 m block, which
    // ends at 0.5, and hits only because the block's own collider reaches 1.5.
    struct Probe {
        const char* what;
        glm::vec3 origin, direction;
        float expectedDistance;  // < 0: nothing hit
    } probes[] = {
        {"ground top", {10, 5, 100}, {0, -1, 0}, 5},
        {"cylinder side, radius 1", {5, 1, 90}, {0, 0, 1}, 9},
        {"cylinder top, 2 high", {5, 5, 100}, {0, -1, 0}, 3},
        {"sphere, radius 1.5", {-5, 1, 90}, {0, 0, 1}, 8.5f},
        {"plane, from above", {0, 10, 105}, {0, -1, 0}, 6},
        {"decoration passed through, to the last block", {0, 1, 90}, {0, 0, 1}, 17.5f},
        {"the last block's own 3 m collider", {1.2f, 1, 90}, {0, 0, 1}, 17.5f},
        {"nothing beside the map", {30, 1, 90}, {0, 0, 1}, -1},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const std::optional<RaycastHit> hit = physics_.Raycast(p.origin, p.direction);
        if (p.expectedDistance < 0) {
            EXPECT_FALSE(hit);
        } else {
            ASSERT_TRUE(hit);
            EXPECT_NEAR(hit->distance, p.expectedDistance, 2e-3f);
        }
    }
}

}  // namespace
