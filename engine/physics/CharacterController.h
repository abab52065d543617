#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/physics/UprightCollider.h"

namespace engine {

// A walking capsule (radius 0.5 and 2 m high unless set) moved by asked-for displacements. It stands upright
// whatever its object's rotation, slides along what it meets, climbs ledges up to stepOffset and slopes up to
// slopeLimit, and keeps skinWidth between itself and what it touches. It is kinematic: dynamic bodies bounce
// off it and triggers see it, but nothing pushes it.
class CharacterController : public UprightCollider {
public:
    CharacterController() : UprightCollider(ColliderShape::Kind::Capsule, 2) {}

    // What the last Move touched; flags to test with &.
    enum CollisionFlags : uint32_t { kNone = 0, kSides = 1u << 0, kAbove = 1u << 1, kBelow = 1u << 2 };

    float stepOffset = 0.3f;  // tallest ledge it walks up, metres
    float slopeLimit = 45;    // steepest ground it stands and walks on, degrees from level
    float skinWidth = 0.02f;  // gap kept to surfaces, metres

    // Moves by `displacement` as far as the world allows, sliding along what it meets.
    // Ground up to two skins below counts as touched, so a small downward push each frame
    // keeps it grounded while standing.
    uint32_t Move(glm::vec3 displacement);

    bool isGrounded() const { return grounded_; }     // the last Move's downward part hit ground
    glm::vec3 velocity() const { return velocity_; }  // the last Move's achieved displacement / dt
    uint32_t collisionFlags() const { return flags_; }

private:
    bool grounded_ = false;
    glm::vec3 velocity_{0};
    uint32_t flags_ = kNone;
};

}  // namespace engine
