/*
 * Checks what the physics world's queries return: rays, lines, sphere casts and overlaps, and how
 * layers, triggers and distance narrow the answer. RayTest lays out three boxes in a row that its
 * tests share, while the others build their own scene on the bare fixture. Most queries run with
 * no Step before them, so they also rely on new colliders being visible at once. The last two
 * tests do step, because they check that layers filter contacts between bodies as well.
 */
#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Sorted, as the order of overlap results is not what the tests check. Duplicates stay in, so a
// collider reported twice would fail the comparison.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (Collider* c : colliders) names.push_back(c->gameObject().name());
    std::sort(names.begin(), names.end());
    return names;
}

// Unit boxes at x = 3, 6 and 9 on the line from the origin along +x.
class RayTest : public PhysicsTest {
protected:
    // Each box has a layer of its own so that a mask can pick it out; near_ is kept because tests
    // turn it into a trigger or disable it.
    RayTest() {
        near_ = Box("near", {3, 0, 0}, glm::vec3(1), 5);
        Box("middle", {6, 0, 0}, glm::vec3(1), 6);
        Box("far", {9, 0, 0}, glm::vec3(1), 7);
    }
    std::string FirstHit(uint32_t mask, QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                         float maxDistance = 100) {
        std::optional<RaycastHit> hit = physics_.Raycast({0, 0, 0}, {1, 0, 0}, maxDistance, mask, triggers);
        return hit ? hit->gameObject->name() : "none";
    }
    BoxCollider* near_;
};

TEST_F(RayTest, HitsTheNearestFaceWithItsPointNormalAndDistance) {
    const std::optional<RaycastHit> hit = physics_.Raycast({0, 0, 0}, {2, 0, 0});  // any length of direction
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near_);
    EXPECT_EQ(hit->rigidbody, nullptr);
    // Measured in metres to the face at 3 - 0.5, not in multiples of the direction, which would
    // give 1.25.
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);
    EXPECT_NEAR(glm::length(hit->point - glm::vec3(2.5f, 0, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(hit->normal - glm::vec3(-1, 0, 0)), 0, 1e-4f);
}

TEST_F(RayTest, LayerMaskTriggersAndDistanceChooseWhatIsHit) {
    near_->SetIsTrigger(true);
    struct Case {
        uint32_t mask;
        QueryTriggerInteraction triggers;
        float maxDistance;
        const char* expected;
    } cases[] = {
        {kAllLayers, QueryTriggerInteraction::Ignore, 100, "middle"},  // triggers are passed through
        {kAllLayers, QueryTriggerInteraction::Collide, 100, "near"},
        {LayerBit(7) | LayerBit(6), QueryTriggerInteraction::Collide, 100, "middle"},
        {LayerBit(7), QueryTriggerInteraction::Collide, 100, "far"},
        {LayerBit(0), QueryTriggerInteraction::Collide, 100, "none"},
        {kAllLayers, QueryTriggerInteraction::Ignore, 5.4f, "none"},  // middle's face is at 5.5
        {kAllLayers, QueryTriggerInteraction::Ignore, 5.6f, "middle"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstHit(c.mask, c.triggers, c.maxDistance), c.expected)
            << "mask " << c.mask << ", max " << c.maxDistance;
}

TEST_F(PhysicsTest, RayNormalsFollowTheColliderAndRaysFromInsideMissIt) {
    BoxCollider* slope = Box("slope", {0, 0, 0}, {4, 1, 4});
    slope->transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
    const std::optional<RaycastHit> hit = physics_.Raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(glm::length(hit->normal - glm::vec3(-0.5f, std::sqrt(3.0f) / 2, 0)), 0, 1e-4f);
    // Straight above the centre, the tilted half thickness of 0.5 measures 0.5 / cos 30° = 0.577.
    EXPECT_NEAR(hit->point.y, 0.5f / std::cos(glm::radians(30.0f)), 1e-4f);

    // Starting inside the box reports nothing, not a hit at distance 0. The ball gets the same
    // check, and the last ray, from outside it, proves that it is there to be hit.
    EXPECT_FALSE(physics_.Raycast({0, 0, 0}, {0, -1, 0}, 10));
    auto* ball = Object("ball", {0, 0, 10})->AddComponent<SphereCollider>();
    EXPECT_FALSE(physics_.Raycast({0, 0, 10}, {0, -1, 0}, 10));
    EXPECT_TRUE(physics_.Raycast({0, 0, 8}, {0, 0, 1}, 10));
    (void)ball;
}

TEST_F(RayTest, RaycastAllListsEveryColliderNearestFirst) {
    const std::vector<RaycastHit> hits = physics_.RaycastAll({20, 0, 0}, {-1, 0, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "far");
    EXPECT_EQ(hits[1].gameObject->name(), "middle");
    EXPECT_EQ(hits[2].gameObject->name(), "near");
    EXPECT_NEAR(hits[0].distance, 10.5f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 16.5f, 1e-4f);
}

TEST_F(RayTest, LinecastStopsAtItsEnd) {
    EXPECT_TRUE(physics_.Linecast({0, 0, 0}, {2.6f, 0, 0}));
    EXPECT_FALSE(physics_.Linecast({0, 0, 0}, {2.4f, 0, 0}));
    // Without length there is no direction to cast along, and the answer must be a plain miss.
    EXPECT_FALSE(physics_.Linecast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(physics_.Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(RayTest, SphereCastStopsARadiusShort) {
    const std::optional<RaycastHit> hit = physics_.SphereCast({0, 0.8f, 0}, 0.5f, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near_);  // a ray at that height would miss it
    EXPECT_FALSE(physics_.Raycast({0, 0.8f, 0}, {1, 0, 0}));
    // The sphere meets the box's top edge, 0.3 below its centre, so it stops at 2.5 - sqrt(0.5² -
    // 0.3²) = 2.1; flat against the face it would be 2.0.
    EXPECT_LT(hit->distance, 2.5f);
    EXPECT_GT(hit->distance, 2.0f);
}

TEST_F(RayTest, QueriesSeeCollidersAddedMovedAndRemovedSinceTheLastStep) {
    BoxCollider* late = Box("late", {1, 0, 0}, glm::vec3(0.5f));
    EXPECT_EQ(FirstHit(kAllLayers), "late");
    late->transform().SetPosition({1, 5, 0});
    // Pushes the changed transform into the world without a step; disabling near_ below needs no
    // such call.
    physics_.SyncTransforms();
    EXPECT_EQ(FirstHit(kAllLayers), "near");
    near_->SetEnabled(false);
    EXPECT_EQ(FirstHit(kAllLayers), "middle");
    Step();
    late->transform().SetPosition({1, 0, 0});
    Step();  // a step picks up the move by itself
    EXPECT_EQ(FirstHit(kAllLayers), "late");
}

TEST_F(PhysicsTest, OverlapSphereAndBoxFindWhatTheyTouch) {
    Box("a", {0, 0, 0}, glm::vec3(1), 1);
    Box("b", {2.2f, 0, 0}, glm::vec3(1), 2);
    Box("c", {0, 0, 2}, glm::vec3(1), 1, true);
    Object("d", {1.2f, 0, 1.2f})->AddComponent<SphereCollider>()->SetRadius(0.1f);

    using V = std::vector<std::string>;
    // The sphere's centre is 0.6 from the facing sides of both a and b, so 0.65 reaches them and
    // 0.5 reaches neither.
    EXPECT_EQ(Names(physics_.OverlapSphere({1.1f, 0, 0}, 0.65f)), (V{"a", "b"}));
    EXPECT_EQ(Names(physics_.OverlapSphere({1.1f, 0, 0}, 0.5f)), V{});
    EXPECT_EQ(Names(physics_.OverlapSphere({1.1f, 0, 0}, 0.65f, LayerBit(2))), V{"b"});
    EXPECT_EQ(Names(physics_.OverlapSphere({0, 0, 1}, 0.6f)), V{"a"});
    EXPECT_EQ(Names(physics_.OverlapSphere({0, 0, 1}, 0.6f, kAllLayers, QueryTriggerInteraction::Collide)),
              (V{"a", "c"}));

    // A box whose corner reaches d only when turned 45° about Y.
    const glm::vec3 half(0.3f, 0.3f, 0.3f);
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    EXPECT_EQ(Names(physics_.OverlapBox({1.2f, 0, 0.75f}, half)), V{});
    // d starts at z = 1.1. Unturned, the box ends at 0.75 + 0.3 = 1.05; turned, its corner reaches
    // 0.75 + 0.42 = 1.17.
    EXPECT_EQ(Names(physics_.OverlapBox({1.2f, 0, 0.75f}, half, turned)), V{"d"});
    EXPECT_EQ(Names(physics_.OverlapBox({1, 0, 0}, glm::vec3(2), glm::quat(1, 0, 0, 0), kAllLayers,
                                        QueryTriggerInteraction::Collide)),
              (V{"a", "b", "c", "d"}));
}

TEST_F(PhysicsTest, LayersThatDontCollideFallThroughEachOther) {
    Ground(1);
    Rigidbody* ghost = Crate("ghost", {0, 2, 0}, 2);
    Rigidbody* crate = Crate("crate", {3, 2, 0}, 3);
    physics_.SetLayerCollision(1, 2, false);
    Step(100);
    EXPECT_LT(ghost->transform().position().y, -5);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    // Asked with the layers swapped: a pair has one setting, whichever layer comes first.
    EXPECT_FALSE(physics_.GetLayerCollision(2, 1));
    EXPECT_TRUE(physics_.GetLayerCollision(3, 1));
}

TEST_F(PhysicsTest, ChangingAnObjectsLayerRefiltersIt) {
    Ground(1);
    physics_.SetLayerCollision(1, 2, false);
    Rigidbody* crate = Crate("crate", {0, 0.5f, 0}, 3);
    Step(20);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    crate->gameObject().SetLayer(2);
    // A body that came to rest may be asleep, and a sleeping one would stay where it is.
    crate->WakeUp();
    Step(30);
    EXPECT_LT(crate->transform().position().y, -0.5f);
    // Rays follow the new layer too.
    EXPECT_FALSE(
        physics_.Raycast(crate->transform().position() + glm::vec3(0, 5, 0), {0, -1, 0}, 10, LayerBit(3)));
    EXPECT_TRUE(
        physics_.Raycast(crate->transform().position() + glm::vec3(0, 5, 0), {0, -1, 0}, 10, LayerBit(2)));
}

}  // namespace
