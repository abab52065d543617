#pragma once
#include "engine/physics/UprightCollider.h"

namespace engine {

// A cylinder standing along the object's Y axis; the default fits the unit cylinder mesh.
class CylinderCollider : public UprightCollider {
public:
    CylinderCollider() : UprightCollider(ColliderShape::Kind::Cylinder, 1) {}
};

}  // namespace engine
