/*
 * Gives the collider base a sphere as its shape and reports each radius set through ShapeChanged.
 */
#pragma once
#include <algorithm>

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius) {
        // A negative radius becomes 0.
        radius_ = std::max(radius, 0.0f);
        ShapeChanged();
    }
    ColliderShape shape() const override { return {.kind = ColliderShape::Kind::Sphere, .radius = radius_}; }

private:
    float radius_ = 0.5f;
};

}  // namespace engine
