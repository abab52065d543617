#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace game {

struct TextureTilingAnimatorSettings {
    std::string material;             // the material whose main texture scrolls
    glm::vec2 texOffsetSpeed{0, 0};   // texture units per second
};

// Scrolls a texture (water, conveyor belts). Only the offset is kept here; the renderer
// reads `offset` for `material` when it draws.
class TextureTilingAnimator : public engine::Component, public TextureTilingAnimatorSettings {
public:
    using Settings = TextureTilingAnimatorSettings;
    glm::vec2 offset{0, 0};
    void Update() override;
};

}  // namespace game
