#pragma once
#include "engine/physics/UprightCollider.h"

namespace engine {

// A capsule standing along the object's Y axis, at least two radii high; the default fits
// the unit capsule mesh.
class CapsuleCollider : public UprightCollider {
public:
    CapsuleCollider() : UprightCollider(ColliderShape::Kind::Capsule, 2) {}
};

}  // namespace engine
