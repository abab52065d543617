#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "game/cameras/FPSCamera.h"
#include "game/cameras/TPSCamera.h"
#include "game/character/CharacterLayers.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/economy/StorageController.h"

using namespace game;
using namespace scenario;

namespace {

TEST(FPSCamera, TheCameraButtonSwitchesToTheEyesAndBackAndTheEyesAimTheGun) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 1, GameMode::TeamFight));
    h.Run(0.5);
    std::vector<std::string> errors;
    ASSERT_TRUE(h.client(0).script().Load("0 tap camera\n", errors));
    h.Run(0.5);
    h.As(0, [&] {
        FPSCamera* fps = FPSCamera::instance.get();
        ASSERT_TRUE(fps && fps->isActiveAndEnabled());
        EXPECT_EQ(GameController::instance.get()->cameraMode, CameraMode::FPS);
        EXPECT_FALSE(h.client(0).app().world().FindObjectOfType<TPSCamera>()->isActiveAndEnabled());
        // Our own body is left out; the eyes sit at head height over the character.
        auto* lens = fps->GetComponent<engine::Camera>();
        EXPECT_EQ(lens->cullingMask & engine::LayerBit(CharacterLayers::kFPSInvisible), 0u);
        EXPECT_NEAR(fps->transform().position().y - Own(h, 0)->transform().position().y, FPSCamera::kEyeHeight, 0.01f);
        auto* w = Own(h, 0)->GetComponent<PlayerWeaponManager>();
        EXPECT_NEAR(glm::length(w->bulletTargetPoint - fps->bulletTargetPoint), 0, 1e-3);
        fps->EnterSniperMode(true);
        EXPECT_FLOAT_EQ(lens->fieldOfView, fps->sniperFieldOfView);
        fps->EnterSniperMode(false);
        EXPECT_FLOAT_EQ(fps->AutoShootFill(0), 1);  // no delay: full at once, no division by zero
    });
    ASSERT_TRUE(h.client(0).script().Load("0 tap camera\n", errors));
    h.Run(0.5);
    h.As(0, [&] {
        EXPECT_FALSE(FPSCamera::instance.get()->isActiveAndEnabled());
        EXPECT_EQ(GameController::instance.get()->cameraMode, CameraMode::TPS);
        EXPECT_TRUE(h.client(0).app().world().FindObjectOfType<TPSCamera>()->isActiveAndEnabled());
    });
}

}  // namespace

namespace {

TEST(FPSCamera, AutoShootFiresOnceTheAimHasRestedOnAnEnemyForTheGunsDelay) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    ASSERT_NE(Own(h, 0)->team, Own(h, 1)->team);
    std::vector<std::string> errors;
    ASSERT_TRUE(h.client(0).script().Load("0 weapon AK\n0 tap camera\n", errors));
    h.Run(0.5);
    auto* w = Own(h, 0)->GetComponent<PlayerWeaponManager>();
    EXPECT_EQ(w->shotsSinceSpawn, 0);
    // B steps into the middle of A's view; auto-shoot on.
    glm::vec3 at;
    h.As(0, [&] {
        StorageController::SetAutoShootEnabled(1);
        const engine::Transform& eye = FPSCamera::instance.get()->transform();
        at = eye.position() + eye.forward() * 6.0f - glm::vec3(0, 1.1f, 0);
    });
    h.As(1, [&] { Own(h, 1)->transform().SetPosition(at); });
    ASSERT_TRUE(h.StepUntil([&] { return w->shotsSinceSpawn > 0; }, 30 * 3)) << "auto-shoot never fired";
    h.As(0, [&] { EXPECT_TRUE(FPSCamera::instance.get()->autoShoot.hasTarget); });
}

}  // namespace
