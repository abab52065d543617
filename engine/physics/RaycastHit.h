#pragma once
#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// What a ray or a swept sphere struck. The pointers are valid until the struck object is
// destroyed: read the hit at once, or keep a Ref.
struct RaycastHit {
    glm::vec3 point{0};
    glm::vec3 normal{0};  // of the struck surface, facing the ray
    float distance = 0;   // from the origin along the direction
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any
};

}  // namespace engine
