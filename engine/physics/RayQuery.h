#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/QueryFilter.h"

class btCollisionObject;
class btCollisionWorld;

namespace engine {

// A ray through the Bullet world, before it is turned into a RaycastHit.
struct RayQueryHit {
    const btCollisionObject* object = nullptr;
    int part = -1;       // compound child index, -1 for a plain shape
    float fraction = 1;  // of the way from `from` to `to`
    glm::vec3 normal{0};
};

// The nearest hit on the segment (at most one), or every hit when `all`, in no order.
// A ray starting inside a collider doesn't hit that collider.
std::vector<RayQueryHit> TraceRay(btCollisionWorld& world, glm::vec3 from, glm::vec3 to,
                                  const QueryFilter& filter, bool all);

}  // namespace engine
