#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// The minimap's camera: it hovers `height` metres over its target looking straight down,
// drawing into the minimap's picture (its Camera's target texture).
class MiniMapCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    float height = 15;
    void LateUpdate() override;
};

}  // namespace game
