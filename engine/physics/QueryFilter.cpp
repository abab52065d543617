#include "engine/physics/QueryFilter.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/CollisionObjects.h"

namespace engine {

bool QueryFilter::Accepts(const btBroadphaseProxy& proxy) const {
    // An object's filter group is the bit of its layer.
    if ((uint32_t(proxy.m_collisionFilterGroup) & layerMask) == 0) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    if (object == self) return false;
    if (!triggers && IsTrigger(*object)) return false;
    return !ownHierarchy || !OwnerOf(*object).transform().IsChildOf(*ownHierarchy);
}

}  // namespace engine
