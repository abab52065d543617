/*
 * Checks, in a two-player match, that another player's character has its blob shadow on the ground
 * while the viewing camera is near, and that the shadow is switched off far away and on again on
 * return.
 */
#include <gtest/gtest.h>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"

using namespace game;

using namespace scenario;

namespace {

TEST(BlobShadow, ACopysShadowLiesOnTheGroundNearTheCameraAndGoesFarAway) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    h.Run(1.0);
    CharacterMotor* copy = SeenBy(h, 1, 0);
    ASSERT_TRUE(copy->shadow().shadowPlane);
    engine::Camera* eye = nullptr;
    h.As(1, [&] {
        eye = h.client(1).app().world().Create("TestEye")->AddComponent<engine::Camera>();
        eye->depth = 100;  // over the game's own cameras
    });
    // Puts the eye 2 m above the character and the given distance back along z, then runs 0.2 s so
    // the shadow can react.
    auto lookFrom = [&](float distance) {
        const glm::vec3 at = copy->transform().position();
        eye->transform().SetPosition(at + glm::vec3(0, 2, -distance));
        eye->transform().LookAt(at);
        h.Run(0.2);
    };
    lookFrom(10);
    ASSERT_TRUE(copy->shadow().shadowPlane->activeSelf());
    const glm::vec3 shadow = copy->shadow().shadowPlane->transform().position();
    EXPECT_NEAR(shadow.y, copy->transform().position().y + 0.02f, 0.1f) << "on the ground under it";
    lookFrom(30);
    EXPECT_FALSE(copy->shadow().shadowPlane->activeSelf());
    // Coming near again shows that the plane was only deactivated.
    lookFrom(10);
    EXPECT_TRUE(copy->shadow().shadowPlane->activeSelf());
}

}  // namespace
