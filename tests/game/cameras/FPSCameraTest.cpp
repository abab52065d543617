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
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/FiringRules.h"
#include "game/input/GameInputController.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRoot.h"
#include "net/client/NetworkView.h"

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
        // Our own body is left out; the camera sits on the seat of the gun in hand.
        auto* lens = fps->GetComponent<engine::Camera>();
        EXPECT_EQ(lens->cullingMask & engine::LayerBit(CharacterLayers::kFPSInvisible), 0u);
        auto* w = Own(h, 0)->GetComponent<PlayerWeaponManager>();
        engine::GameObject* seat = w->FPSCameraPosition();
        ASSERT_NE(seat, nullptr);
        EXPECT_EQ(seat->name(), w->currentWeapon()->id());
        EXPECT_NEAR(glm::length(fps->transform().position() - seat->transform().position()), 0, 1e-4);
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

namespace {

engine::GameObject* SeatOf(PlayerWeaponManager& w, const std::string& id) {
    for (auto* c : w.fpsPivotsContainer->transform().children())
        if (c->gameObject().name() == id) return &c->gameObject();
    return nullptr;
}

// Each gun has its own seat; the camera moves to the new gun's seat on a switch, and the
// seats pitch with the look about the spine, so looking up lifts the view and the gun with it.
TEST(FPSCamera, TheCameraSitsOnTheSeatOfTheGunInHandAndPitchesWithTheLook) {
    MatchHarness h;
    ASSERT_TRUE(GatherAndPlay(h, 1, "0 weapon Pistol\n0 tap camera\n0.5 weapon Sniper\n", 0.3));
    auto* w = Own(h, 0)->GetComponent<PlayerWeaponManager>();
    FPSCamera* fps = nullptr;
    h.As(0, [&] { fps = FPSCamera::instance.get(); });
    ASSERT_TRUE(fps && fps->isActiveAndEnabled());
    engine::GameObject* pistol = SeatOf(*w, "Pistol");
    ASSERT_NE(pistol, nullptr);
    EXPECT_NEAR(glm::length(fps->transform().position() - pistol->transform().position()), 0, 1e-4);
    h.Run(0.5);
    ASSERT_EQ(w->currentWeapon()->id(), "Sniper");
    engine::GameObject* sniper = SeatOf(*w, "Sniper");
    ASSERT_NE(sniper, nullptr);
    EXPECT_EQ(w->FPSCameraPosition(), sniper);
    EXPECT_NEAR(glm::length(fps->transform().position() - sniper->transform().position()), 0, 1e-4);
    EXPECT_EQ(SeatOf(*w, "Pistol"), pistol) << "the pistol's seat stays for the next switch back";

    // Looking up 40 degrees: the view and its seat turn up together, about the spine.
    const float level = fps->transform().position().y;
    h.As(0, [&] { GameInputController::instance.get()->moveOffset.y = 40; });
    h.Run(0.5);
    EXPECT_NEAR(fps->transform().forward().y, std::sin(glm::radians(40.0f)), 0.02f);
    EXPECT_NEAR(glm::length(fps->transform().position() - sniper->transform().position()), 0, 1e-4);
    EXPECT_NE(fps->transform().position().y, level);
    EXPECT_NEAR(Own(h, 0)->yAng, -40, 0.5f) << "the others see the body bend back to look up";
}

// The delay sprite under the crosshair fills while the aim rests on an enemy, over the gun's
// delay; a gun with no delay fills it at once and fires at once.
TEST(FPSCamera, TheAutoShootDelaySpriteFillsOverTheGunsDelayAndAZeroDelayFiresAtOnce) {
    MatchHarness h;
    ASSERT_TRUE(GatherAndPlay(h, 2, "0 weapon Sniper\n0 tap camera\n", 0.6));
    auto* w = Own(h, 0)->GetComponent<PlayerWeaponManager>();
    BaseWeaponScript* gun = w->currentWeapon();
    ASSERT_EQ(gun->id(), "Sniper");
    ASSERT_TRUE(gun->gunInfo.showAutoShootDelaySprite);
    const float delay = gun->gunInfo.current().autoShootAimDelay;
    ASSERT_GT(delay, 0.3f);
    gun->gunInfo.gunParams.at(0).damage = 1;  // B stays up for the second half
    engine::Image* sprite = nullptr;
    h.As(0, [&] {
        StorageController::SetAutoShootEnabled(1);
        sprite = engine::UIRoot::Get().Find<engine::Image>("autoshoot_delay");
    });
    ASSERT_NE(sprite, nullptr);
    h.Step(2);
    EXPECT_TRUE(sprite->visible());
    EXPECT_FLOAT_EQ(sprite->fillAmount(), 0);

    // B steps in front of A.
    auto inFront = [&] {
        glm::vec3 at;
        h.As(0, [&] {
            const engine::Transform& eye = FPSCamera::instance.get()->transform();
            at = eye.position() + glm::normalize(eye.forward() * glm::vec3(1, 0, 1)) * 6.0f;
            at.y = Own(h, 0)->transform().position().y;
        });
        h.As(1, [&] { Own(h, 1)->transform().SetPosition(at); });
    };
    inFront();
    const double start = h.now();
    ASSERT_TRUE(h.StepUntil([&] { return sprite->fillAmount() > 0.4f; }, 60));
    EXPECT_EQ(w->shotsSinceSpawn, 0) << "half way through the delay: no shot yet";
    ASSERT_TRUE(h.StepUntil([&] { return w->shotsSinceSpawn > 0; }, 60));
    EXPECT_FLOAT_EQ(sprite->fillAmount(), 1);
    EXPECT_GE(h.now() - start, delay - 0.1);

    // Away from B the fill drains; with no delay at all it is full and fires on the first frame.
    h.As(1, [&] { Own(h, 1)->transform().SetPosition(Own(h, 1)->transform().position() + glm::vec3(30, 0, 30)); });
    ASSERT_TRUE(h.StepUntil([&] { return sprite->fillAmount() == 0 && !w->isNowShooting(); }, 90));
    gun->gunInfo.gunParams.at(0).autoShootAimDelay = 0;
    const int before = w->shotsSinceSpawn;
    h.Run(1.5);  // the sniper's cycle ends
    inFront();
    ASSERT_TRUE(h.StepUntil([&] { return sprite->fillAmount() == 1; }, 10));
    EXPECT_FALSE(std::isnan(sprite->fillAmount()));
    ASSERT_TRUE(h.StepUntil([&] { return w->shotsSinceSpawn > before; }, 20));
}

// In third person the scope goes up in first person, looking the way the third-person camera
// did; it comes down back in third person, by the scope button or by a switch to a gun
// without a scope.
TEST(FPSCamera, AScopeUpInThirdPersonLooksThroughTheGunAndComesDownBackInThirdPerson) {
    MatchHarness h;
    ASSERT_TRUE(GatherAndPlay(h, 1, "0 weapon Sniper\n0 look 200 0\n", 0.8));
    FPSCamera* fps = nullptr;
    TPSCamera* tps = nullptr;
    h.As(0, [&] {
        fps = FPSCamera::instance.get();
        tps = h.client(0).app().world().FindObjectOfType<TPSCamera>();
    });
    ASSERT_TRUE(tps && tps->isActiveAndEnabled());
    const float heading = tps->transform().eulerAngles().y;
    auto scope = [&] {
        std::vector<std::string> errors;
        ASSERT_TRUE(h.client(0).script().Load("0 tap scope\n", errors));
        h.Run(0.3);
    };
    scope();
    ASSERT_TRUE(fps->isActiveAndEnabled());
    EXPECT_TRUE(fps->isInSniperMode);
    EXPECT_FALSE(tps->isActiveAndEnabled());
    EXPECT_NEAR(FiringRules::WrapDegrees(fps->transform().eulerAngles().y - heading), 0, 2);
    scope();
    EXPECT_FALSE(fps->isActiveAndEnabled());
    EXPECT_TRUE(tps->isActiveAndEnabled());
    EXPECT_FALSE(tps->isInSniperMode);

    scope();
    ASSERT_TRUE(fps->isInSniperMode);
    std::vector<std::string> errors;
    ASSERT_TRUE(h.client(0).script().Load("0 weapon AK\n", errors));
    h.Run(0.5);
    EXPECT_FALSE(fps->isActiveAndEnabled()) << "a gun without a scope: back in third person";
    EXPECT_TRUE(tps->isActiveAndEnabled());
}

}  // namespace
