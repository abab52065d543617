#include <gtest/gtest.h>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "game/input/GameInputController.h"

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

}  // namespace
