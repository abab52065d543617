#pragma once
#include <algorithm>

#include "engine/physics/Collider.h"

namespace engine {

// A round shape standing along its object's Y axis (a capsule or a cylinder): a radius
// and a height, end to end.
class UprightCollider : public Collider {
public:
    float radius() const { return radius_; }
    float height() const { return height_; }
    void SetRadius(float radius) {
        radius_ = std::max(radius, 0.0f);
        ShapeChanged();
    }
    void SetHeight(float height) {
        height_ = std::max(height, 0.0f);
        ShapeChanged();
    }
    ColliderShape shape() const override { return {.kind = kind_, .radius = radius_, .height = height_}; }

protected:
    UprightCollider(ColliderShape::Kind kind, float height) : kind_(kind), height_(height) {}

private:
    ColliderShape::Kind kind_;
    float radius_ = 0.5f;
    float height_;
};

}  // namespace engine
