#pragma once
#include <glm/glm.hpp>

#include "game/input/GameInputController.h"
#include "game/input/JoystickController.h"

namespace game {

// The on-screen stick's direction while a finger (or the mouse) holds it; false while it is
// free, when the keys fly. The match's input stays the stick's listener throughout.
inline bool HeldStick(glm::vec2& direction) {
    GameInputController* input = GameInputController::instance.get();
    JoystickController* stick = input ? input->myJoystick : nullptr;
    if (!stick || !stick->isActive) return false;
    direction = input->joystickDelta;
    return true;
}

}  // namespace game
