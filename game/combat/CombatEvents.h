#pragma once
#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Event.h"

namespace game {

// Signals of the weapons for the layers above (the HUD): raised here, subscribed there.
struct CombatEvents {
    // The shooter's own client saw its shot strike a body part: the number to float there.
    static inline engine::AppLocal<engine::Event<float, glm::vec3>> DamageNumber;
};

}  // namespace game
