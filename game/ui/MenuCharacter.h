#pragma once
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

// The greybox figure that stands in the menu until the shop puts the selected character
// there: a 1.8 m body and head on the point, turned by `yawDegrees`.
engine::GameObject* CreateGreyboxMenuCharacter(engine::World& world, glm::vec3 position, float yawDegrees);

}  // namespace game
