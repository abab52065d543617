#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "game/cameras/FPSCamera.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/input/GameInputController.h"
#include "engine/scene/Camera.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIElement.h"

using namespace game;

using namespace scenario;

namespace {

// The desktop's mouse: with a free pointer it looks only while a button is held; with the
// pointer locked (a match in the window) every movement looks, and letting the lock go lets
// the look go too.
TEST(PointerLock, ALockedPointerLooksWithoutAButton) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 1, GameMode::TeamFight));
    GameInputController* controller = nullptr;
    engine::Input* input = nullptr;
    h.As(0, [&] {
        controller = GameInputController::instance.get();
        input = &engine::Input::Get();
    });
    ASSERT_NE(controller, nullptr);
    glm::vec2 pointer{640, 360};
    auto move = [&](float dx) {
        pointer.x += dx;
        h.As(0, [&] { input->SetMousePosition(pointer); });
        h.Step();
    };
    move(0);
    const float before = controller->moveOffset.x;
    move(100);
    EXPECT_FLOAT_EQ(controller->moveOffset.x, before) << "a free pointer without a button does not look";

    h.As(0, [&] { input->SetPointerLocked(true); });
    move(0);
    move(100);
    const float locked = controller->moveOffset.x;
    EXPECT_GT(locked, before + 1);

    h.As(0, [&] { input->SetPointerLocked(false); });
    move(0);
    move(100);
    EXPECT_FLOAT_EQ(controller->moveOffset.x, locked) << "the look let go with the lock";
}

// The right button puts the scope up and down on a gun that has one, locked pointer or free
// (free, it also looks while held, as before); on other guns it only looks. A switch to a gun
// without a scope takes the scope down.
TEST(PointerLock, TheRightButtonTogglesTheScopeOfAScopedGun) {
    MatchHarness h;
    ASSERT_TRUE(GatherAndPlay(h, 1, "0 weapon Sniper\n0 tap camera\n", 0.6));
    engine::Input* input = nullptr;
    FPSCamera* fps = nullptr;
    h.As(0, [&] {
        input = &engine::Input::Get();
        fps = FPSCamera::instance.get();
        input->SetMousePosition({640, 360});
    });
    ASSERT_TRUE(fps && fps->isActiveAndEnabled());
    auto click = [&] {
        h.As(0, [&] { input->SetMouseButton(1, true); });
        h.Step();
        h.As(0, [&] { input->SetMouseButton(1, false); });
        h.Step();
    };
    auto scopePanel = [&] {
        bool shown = false;
        h.As(0, [&] {
            engine::UIElement* p = engine::UIRoot::Get().Find("sniper_aim");
            shown = p && p->IsVisibleInHierarchy();
        });
        return shown;
    };
    auto* lens = fps->GetComponent<engine::Camera>();
    h.As(0, [&] { input->SetPointerLocked(true); });
    h.Step();
    click();
    EXPECT_TRUE(fps->isInSniperMode);
    EXPECT_FLOAT_EQ(lens->fieldOfView, fps->sniperFieldOfView);
    EXPECT_TRUE(scopePanel());
    click();
    EXPECT_FALSE(fps->isInSniperMode);
    EXPECT_FALSE(scopePanel());

    h.As(0, [&] { input->SetPointerLocked(false); });
    h.Step();
    click();
    EXPECT_TRUE(fps->isInSniperMode) << "a free pointer's right click too";
    auto* w = Own(h, 0)->GetComponent<PlayerWeaponManager>();
    EXPECT_EQ(w->shotsSinceSpawn, 0) << "the right button never fires";

    std::vector<std::string> errors;
    ASSERT_TRUE(h.client(0).script().Load("0 weapon Pistol\n", errors));
    ASSERT_TRUE(h.StepUntil([&] { return w->currentWeapon()->id() == "Pistol"; }));
    h.Step(2);
    EXPECT_FALSE(fps->isInSniperMode) << "the pistol has no scope";
    EXPECT_FLOAT_EQ(lens->fieldOfView, fps->normalFieldOfView);
    EXPECT_FALSE(scopePanel());
    click();
    EXPECT_FALSE(fps->isInSniperMode);
}

}  // namespace
