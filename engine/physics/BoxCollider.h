/*
 * Describes a box by its full extents and reports every resize through ShapeChanged.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 size() const { return size_; }  // full extents before the object's scale
    void SetSize(glm::vec3 size) {
        // Negative extents become zero: (-1, 2, 3) is stored as (0, 2, 3).
        size_ = glm::max(size, glm::vec3(0));
        ShapeChanged();
    }
    ColliderShape shape() const override { return {.kind = ColliderShape::Kind::Box, .size = size_}; }

private:
    glm::vec3 size_{1};
};

}  // namespace engine
