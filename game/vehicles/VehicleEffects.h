#pragma once
#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace game {

// The greybox fire and explosion of a damaged vehicle.
namespace VehicleEffects {

// A flickering flame under `pivot`, moving with it; the caller destroys it.
engine::GameObject* Fire(engine::GameObject& pivot);
// A fireball at `at` that swells and is gone after `seconds`.
engine::GameObject* Explosion(glm::vec3 at, double seconds);

}  // namespace VehicleEffects

}  // namespace game
