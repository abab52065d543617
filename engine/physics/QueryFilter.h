#pragma once
#include <cstdint>

struct btBroadphaseProxy;
class btCollisionObject;

namespace engine {

class Transform;

// Which Bullet objects a query or a controller's sweep may meet.
struct QueryFilter {
    uint32_t layerMask = 0xFFFFFFFFu;
    bool triggers = false;                    // meet trigger volumes too
    const btCollisionObject* self = nullptr;  // never meet this one
    const Transform* ownHierarchy = nullptr;  // nor anything on this object or below it

    bool Accepts(const btBroadphaseProxy& proxy) const;
};

}  // namespace engine
