#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace game {

struct RotateObjectSettings {
    glm::vec3 angles{0};  // Euler degrees per second
};

// Turns its object by `angles` per second in its own space.
class RotateObject : public engine::Component, public RotateObjectSettings {
public:
    using Settings = RotateObjectSettings;
    void Update() override;
    void Stop() { SetEnabled(false); }
    void StartRotating() { SetEnabled(true); }
    void SetSpeed(glm::vec3 speeds) { angles = speeds; }
};

}  // namespace game
