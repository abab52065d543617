/*
 * Checks the arithmetic behind firing on its own, with no match running: which muzzles a trigger
 * push uses and what it costs, turning, aiming, spread, weapon stepping, loot placement and
 * throws. Most tests feed fixed inputs to one function and compare the result with numbers worked
 * out by hand. The turn and the lob are played forward in small steps instead, since what matters
 * there is where the motion ends. Angles are compared after wrapping wherever two values can mean
 * the same direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "game/combat/FiringRules.h"

using namespace game;

using namespace FiringRules;

namespace {

// One row of the table below. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct PushCase {
    const char* name;
    ShootType type;
    int muzzles;
    int shotsSoFar;
    bool turret;
    std::vector<int> expectedMuzzles;
    int expectedAmmo;
};

class MuzzlesAndAmmo : public ::testing::TestWithParam<PushCase> {};

TEST_P(MuzzlesAndAmmo, PerShootType) {
    const PushCase& c = GetParam();
    const ShotPlan plan = PlanPush(c.type, c.muzzles, c.shotsSoFar, c.turret);
    EXPECT_EQ(plan.muzzles, c.expectedMuzzles);
    EXPECT_EQ(plan.ammoCost, c.expectedAmmo);
}

// ByQueue takes the shot number modulo the muzzle count: shot 5 with two muzzles uses muzzle 1.
// SingleOne stays on muzzle 0 whatever the count. AllAtOne with three muzzles costs 1 round in the
// hand but 3 on a turret, and with no muzzles nothing fires and nothing is spent.
INSTANTIATE_TEST_SUITE_P(
    Cases, MuzzlesAndAmmo,
    ::testing::Values(PushCase{"SingleOneUsesTheFirst", ShootType::SingleOne, 3, 5, false, {0}, 1},
                      PushCase{"AllAtOneHandGunSpendsOne", ShootType::AllAtOne, 3, 0, false, {0, 1, 2}, 1},
                      PushCase{"AllAtOneTurretSpendsThree", ShootType::AllAtOne, 3, 0, true, {0, 1, 2}, 3},
                      PushCase{"ByQueueShot0", ShootType::ByQueue, 2, 0, false, {0}, 1},
                      PushCase{"ByQueueShot1", ShootType::ByQueue, 2, 1, false, {1}, 1},
                      PushCase{"ByQueueShot4", ShootType::ByQueue, 2, 4, false, {0}, 1},
                      PushCase{"ByQueueShot5", ShootType::ByQueue, 2, 5, false, {1}, 1},
                      PushCase{"NoMuzzleNoShot", ShootType::SingleOne, 0, 0, false, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FiringRules, ByQueueAlternatesOverSixShots) {
    std::vector<int> used;
    for (int shot = 0; shot < 6; ++shot) used.push_back(PlanPush(ShootType::ByQueue, 2, shot, false).muzzles[0]);
    EXPECT_EQ(used, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

// Speed grows linearly with the hold, 5 + 8 * hold, so half a hold gives 9; the hold is clamped to
// 0..1 first.
TEST(FiringRules, ArmLauncherThrowsAtFiveToThirteenMetresASecond) {
    EXPECT_FLOAT_EQ(ArmLauncherSpeed(1.0f), 13);
    EXPECT_FLOAT_EQ(ArmLauncherSpeed(0.0f), 5);
    EXPECT_FLOAT_EQ(ArmLauncherSpeed(0.5f), 9);
    EXPECT_FLOAT_EQ(ArmLauncherSpeed(7.0f), 13);   // a hold past full is full
    EXPECT_FLOAT_EQ(ArmLauncherSpeed(-2.0f), 5);
}

TEST(FiringRules, TurnAt600DegreesASecondEndsWithinOneDegree) {
    // Facing +z, the look point behind: 180 degrees at 600°/s take 0.3 s (15 frames at 50 Hz).
    float yaw = 0;
    int frames = 0;
    TurnStep s;
    do {
        // Each step covers at most 600 * 0.02 = 12 degrees, and 180 / 12 gives the 15 frames
        // expected below.
        s = StepTurn(yaw, 180, 600, 0.02f);
        yaw = s.yaw;
        ++frames;
        // Stops the loop if the turn never reports that it is done.
        ASSERT_LT(frames, 100);
    } while (!s.done);
    EXPECT_EQ(frames, 15);
    EXPECT_LE(std::abs(WrapDegrees(180 - yaw)), 1.0f);
    // Already within a degree: fire at once.
    EXPECT_TRUE(StepTurn(10, 10.8f, 600, 0.02f).done);
}

TEST(FiringRules, TurnTakesTheShortWayAcrossTheBackOfTheCircle) {
    // From 170 to −170 is 20 degrees clockwise, not 340 back.
    const TurnStep s = StepTurn(170, -170, 600, 0.02f);
    EXPECT_TRUE(s.done || std::abs(WrapDegrees(s.yaw - 170)) <= 12.01f);
    // One 12-degree step from 170 reaches 182, which may equally be stored as -178; wrapping the
    // difference accepts both.
    EXPECT_NEAR(WrapDegrees(s.yaw - 182), 0, 0.01f);
    EXPECT_FLOAT_EQ(WrapDegrees(350), -10);
    EXPECT_FLOAT_EQ(WrapDegrees(-190), 170);
    EXPECT_FLOAT_EQ(WrapDegrees(720), 0);
}

TEST(FiringRules, YawToLooksAlongTheEngineAxes) {
    // Height plays no part: a target 5 up and 10 ahead is still at yaw 0.
    EXPECT_NEAR(YawTo({0, 0, 0}, {0, 5, 10}), 0, 1e-4);
    EXPECT_NEAR(YawTo({0, 0, 0}, {10, 0, 0}), 90, 1e-4);
    // Straight behind may come out as 180 or -180, so only the size is checked.
    EXPECT_NEAR(std::abs(YawTo({0, 0, 0}, {0, 0, -3})), 180, 1e-4);
}

// The two rolls run from 0 to 1 and shift the angle by (roll - 0.5) * delta. With a delta of 4 and
// 6, roll 0 gives -2 and -3, roll 1 gives 2 and 3, and 0.5 leaves the direction straight.
TEST(FiringRules, SpreadStaysWithinHalfTheErrorDeltaEachWay) {
    const glm::quat straight = engine::Transform::QuatFromEuler({0, 0, 0});
    const glm::vec3 delta{4, 6, 0};
    const glm::vec3 corners[] = {{0, 0, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}};
    const glm::vec3 expected[] = {{-2, -3, 0}, {2, 3, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        glm::vec3 e = engine::Transform::EulerFromQuat(ApplyErrorDelta(straight, delta, corners[i].x, corners[i].y));
        // An angle of -2 may come back as 358; remainder brings it into -180..180 before the
        // comparison.
        for (int k = 0; k < 3; ++k) e[k] = std::remainder(e[k], 360.0f);
        EXPECT_NEAR(e.x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(e.y, expected[i].y, 1e-3) << i;
        EXPECT_NEAR(e.z, 0, 1e-3) << i;
    }
}

TEST(FiringRules, AimLooksFromTheMuzzleAtTheTarget) {
    // The target lies 10 along x and 10 along z at the muzzle's height, so the unit direction has
    // sqrt(0.5) on both axes.
    const glm::quat r = AimRotation({0, 1, 0}, {10, 1, 10}, glm::quat(1, 0, 0, 0));
    const glm::vec3 f = r * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-4);
    // A target on the muzzle keeps the muzzle's own direction.
    const glm::quat own = engine::Transform::QuatFromEuler({0, 30, 0});
    EXPECT_NEAR(glm::dot(AimRotation({1, 1, 1}, {1, 1, 1}, own), own), 1, 1e-5);
}

TEST(FiringRules, WeaponStepWalksTheUsableGunsAndWraps) {
    const std::vector<int> owned = {0, 3, 7};
    EXPECT_EQ(StepWeapon(owned, 0, 1), 3);
    EXPECT_EQ(StepWeapon(owned, 7, 1), 0);
    EXPECT_EQ(StepWeapon(owned, 0, -1), 7);
    EXPECT_EQ(StepWeapon(owned, 5, 1), 0);   // not owned: the first
    EXPECT_EQ(StepWeapon(owned, 5, -1), 7);  // or the last
    // With no usable guns the current index comes back unchanged.
    EXPECT_EQ(StepWeapon({}, 4, 1), 4);
}

TEST(FiringRules, DroppedLootFansOutByWholeDegrees) {
    // Also checks the 1.7 radius on each call. atan2 gives negative angles for the second half of
    // the circle, so -72 is turned into 288; the small margin keeps a rounding error just below 0
    // from becoming 360.
    auto angle = [](int k, int n) {
        const glm::vec3 o = LootOffset(k, n);
        EXPECT_NEAR(glm::length(o), 1.7f, 1e-4);
        float a = glm::degrees(std::atan2(o.z, o.x));
        return a < -1e-3f ? a + 360 : a;
    };
    EXPECT_NEAR(angle(1, 5), 72, 1e-3);
    EXPECT_NEAR(angle(4, 5), 288, 1e-3);
    EXPECT_NEAR(angle(1, 7), 51, 1e-3);   // 360 div 7
    EXPECT_NEAR(angle(6, 7), 306, 1e-3);  // so the last gap is 54
    // No items means no division by the count and no offset.
    EXPECT_EQ(LootOffset(0, 0), glm::vec3(0));
}

TEST(FiringRules, TracerEndsAboutAtTheHit) {
    // 50 at a speed of 500 take 0.1 s, with 0.016 added for this frame time. A speed of zero gives
    // 0 and must not divide.
    EXPECT_NEAR(TracerSeconds(50, 500, 0.02f), 0.1f + 0.016f, 1e-5);
    EXPECT_EQ(TracerSeconds(50, 0, 0.02f), 0);
}

}  // namespace

namespace {

// Flies the lob with plain ballistics and checks where it comes down.
TEST(FiringRules, ALobComesDownOnTheAimPoint) {
    // The three aims are a little below the muzzle at 4 m, on the ground 10 m away diagonally (6
    // and 8), and above the muzzle at 10 m.
    struct Case {
        glm::vec3 from, to;
    } cases[] = {{{0, 1.5f, 0}, {0, 1.1f, 4}}, {{0, 1.5f, 0}, {6, 0, 8}}, {{0, 1.5f, 0}, {0, 3, 10}}};
    for (const Case& c : cases) {
        const glm::vec3 dir = LobDirection(c.from, c.to, 13, 9.81f);
        glm::vec3 p = c.from, v = dir * 13.0f;
        const float flat = glm::length(glm::vec2(c.to.x - c.from.x, c.to.z - c.from.z));
        // Moves in steps of a millisecond until the flat distance to the target is covered, then
        // compares heights. Horizontal speed stays constant, so the loop ends as long as the throw
        // isn't vertical.
        while (glm::length(glm::vec2(p.x - c.from.x, p.z - c.from.z)) < flat) {
            p += v * 0.001f;
            v.y -= 9.81f * 0.001f;
        }
        EXPECT_NEAR(p.y, c.to.y, 0.05f);
    }
    // Out of reach: 45 degrees up.
    const glm::vec3 far = LobDirection({0, 0, 0}, {0, 0, 100}, 13, 9.81f);
    EXPECT_NEAR(far.y, std::sqrt(0.5f), 1e-4);
}

}  // namespace
