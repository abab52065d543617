/*
 * Turns a collider description into the matching Bullet shape, which the caller then owns. Sizes
 * are raised to a small minimum first, so zero or negative ones still give a usable solid, and
 * boxes and cylinders then have their margin fitted.
 */
#include "engine/physics/BulletShapes.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

namespace engine::bullet {

namespace {

// Bullet's default margin (4 cm) is taken from inside boxes and cylinders; a thinner shape
// gets a thinner margin, or it would turn inside out.
constexpr float kMinExtent = 0.001f;

template <class Shape>
std::unique_ptr<btCollisionShape> WithFittingMargin(std::unique_ptr<Shape> shape,
                                                    const btVector3& halfExtents) {
    const float thinnest = std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()});
    // With a margin of 0.04, a half extent of 0.02 is below 0.08, so the margin drops to 0.01.
    if (thinnest < 2 * shape->getMargin()) shape->setMargin(std::max(thinnest * 0.5f, kMinExtent * 0.5f));
    return shape;
}

}  // namespace

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const glm::vec3 h = glm::max(s.size * 0.5f, glm::vec3(kMinExtent));
            const btVector3 half(h.x, h.y, h.z);
            return WithFittingMargin(std::make_unique<btBoxShape>(half), half);
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
        case ColliderShape::Kind::Capsule: {
            const float r = std::max(s.radius, kMinExtent);
            // Bullet wants the distance between the cap centres: height 2 and radius 0.5 give 1. A
            // height below two radii gives 0, which is a sphere.
            return std::make_unique<btCapsuleShape>(r, std::max(s.height - 2 * r, 0.0f));
        }
        case ColliderShape::Kind::Cylinder: {
            const float r = std::max(s.radius, kMinExtent);
            const btVector3 half(r, std::max(s.height * 0.5f, kMinExtent), r);
            return WithFittingMargin(std::make_unique<btCylinderShape>(half), half);
        }
    }
    // Reached only by a kind outside the cases above.
    return std::make_unique<btSphereShape>(kMinExtent);
}

}  // namespace engine::bullet
