#pragma once
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace engine {

// The geometry of a collider in its object's frame, centred on the collider's centre.
// Capsules and cylinders stand along Y.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Cylinder };
    Kind kind = Kind::Box;
    glm::vec3 size{1};    // box: full extents
    float radius = 0.5f;  // sphere, capsule, cylinder
    float height = 1;     // capsule: end to end (at least two radii); cylinder: full height

    // The shape under an object's scale. Round shapes stay round: a radius takes the
    // largest of the scales across it.
    ColliderShape Scaled(glm::vec3 scale) const {
        const glm::vec3 s = glm::abs(scale);
        ColliderShape out = *this;
        out.size = size * s;
        const float across = std::max(s.x, s.z);
        switch (kind) {
            case Kind::Sphere:
                out.radius = radius * std::max(across, s.y);
                break;
            case Kind::Capsule:
            case Kind::Cylinder:
                out.radius = radius * across;
                out.height = height * s.y;
                break;
            case Kind::Box:
                break;
        }
        if (kind == Kind::Capsule) out.height = std::max(out.height, 2 * out.radius);
        return out;
    }
};

}  // namespace engine
