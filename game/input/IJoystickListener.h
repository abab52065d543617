#pragma once
#include <glm/vec2.hpp>

namespace game {

// The one receiver of a stick's direction, told every frame.
class IJoystickListener {
public:
    virtual ~IJoystickListener() = default;
    virtual void SetDelta(glm::vec2 delta) = 0;
};

}  // namespace game
