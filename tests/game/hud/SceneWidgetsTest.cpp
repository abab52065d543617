/*
 * Steps a small app without a match to check a component that hides its object after a while and a
 * health bar that turns with the camera.
 */
#include <gtest/gtest.h>

#include "tests/support/AppFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "game/hud/AutoHideAfter.h"
#include "game/hud/HPBar.h"

using namespace game;

namespace {

using SceneWidgets = AppFixture;

// The first 20 steps make 0.4 s and 6 more 0.52 s. After the second hiding, 0.3 s before and 0.3 s
// after would be 0.6 s, so the hint is still up only because the time restarted.
TEST_F(SceneWidgets, AHintHidesHalfASecondAfterEachTimeItShows) {
    engine::GameObject* hint = app.world().Create("Hint");
    hint->AddComponent<AutoHideAfter>();
    Step(20, 0.02);  // 0.4 s
    EXPECT_TRUE(hint->activeSelf());
    Step(6, 0.02);
    EXPECT_FALSE(hint->activeSelf());
    hint->SetActive(true);
    Step(15, 0.02);
    hint->SetActive(false);
    hint->SetActive(true);  // shown again: the half second starts over
    Step(15, 0.02);
    EXPECT_TRUE(hint->activeSelf());
    Step(12, 0.02);
    EXPECT_FALSE(hint->activeSelf());
}

// Only the heading of 135 is taken over; the camera's pitch of 20 must not tilt the bar.
TEST_F(SceneWidgets, ASceneHealthBarTurnsToTheCamerasHeading) {
    engine::GameObject* eye = app.world().Create("Eye");
    eye->AddComponent<engine::Camera>();
    eye->transform().SetEulerAngles({20, 135, 0});
    engine::GameObject* bar = app.world().Create("Bar");
    bar->AddComponent<HPBar>();
    Step();
    const glm::vec3 e = bar->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.y, 135, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
}

}  // namespace
