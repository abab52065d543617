#pragma once
#include <memory>

#include "engine/physics/ColliderShape.h"

class btCollisionShape;

namespace engine::bullet {

// The Bullet shape of a collider, already scaled.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape);

}  // namespace engine::bullet
