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
