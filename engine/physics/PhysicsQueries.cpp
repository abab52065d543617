// The queries of PhysicsWorld: rays, swept spheres and overlaps.
#include <algorithm>
#include <set>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletShapes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionObjects.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryFilter.h"
#include "engine/physics/RayQuery.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

QueryFilter FilterOf(uint32_t layerMask, QueryTriggerInteraction triggers) {
    return {.layerMask = layerMask, .triggers = triggers == QueryTriggerInteraction::Collide};
}

// A body without parts yields no collider: the hit then names the body's own object and leaves
// rigidbody null.
RaycastHit MakeHit(const btCollisionObject& object, int part, glm::vec3 point, glm::vec3 normal,
                   float distance) {
    RaycastHit hit;
    hit.point = point;
    // A zero normal is passed on as it is, since normalizing it would divide by zero.
    hit.normal = glm::length(normal) > 0 ? glm::normalize(normal) : normal;
    hit.distance = distance;
    hit.collider = ColliderOf(object, part);
    hit.gameObject = hit.collider ? &hit.collider->gameObject() : &OwnerOf(object);
    hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    return hit;
}

struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
    SweepCollector(QueryFilter filter, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), filter(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(*proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet puts the child index in m_triangleIndex. It is stored on the
        // same call in which the base class records the hit, so part and the closest hit stay
        // together.
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    QueryFilter filter;
    int part = -1;
};

// Bullet calls this once per contact point, so one collider can turn up many times; the set drops
// the repeats and the vector keeps the order.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    explicit OverlapCollector(QueryFilter filter) : filter(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(*proxy); }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // The probe is not in the world: whichever side is tagged is the collider.
        const bool aIsProbe = a->getCollisionObject() == probe;
        const btCollisionObject& object = *(aIsProbe ? b : a)->getCollisionObject();
        // The child index has to come from the same side as the object; the probe's own index says
        // nothing about the collider that was met.
        if (Collider* c = ColliderOf(object, aIsProbe ? indexB : indexA))
            if (seen.insert(c).second) found.push_back(c);
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* probe = nullptr;
    std::set<Collider*> seen;
    std::vector<Collider*> found;  // in the order Bullet met them
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits = CastRay(origin, direction, maxDistance, layerMask, triggers, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits = CastRay(origin, direction, maxDistance, layerMask, triggers, true);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // A collider is listed once, at its nearest point.
    std::set<Collider*> seen;
    // Relies on the sort above, as the first entry seen for a collider is the one kept: A at 5, A
    // at 2 and B at 3 become A at 2 and B at 3.
    std::erase_if(hits, [&](const RaycastHit& h) { return !seen.insert(h.collider).second; });
    return hits;
}

std::vector<RaycastHit> PhysicsWorld::CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                              uint32_t layerMask, QueryTriggerInteraction triggers,
                                              bool all) {
    const float length = std::min(maxDistance, kMaxQueryDistance);
    // Written as !(length > 0) so that a NaN distance is turned away along with zero and negative
    // ones. An infinite distance has already been cut to kMaxQueryDistance.
    if (glm::length(direction) <= 0 || !(length > 0)) return {};
    // Brings in colliders enabled or marked dirty since the last build. Moved transforms are not
    // pushed here; a caller that needs them calls SyncTransforms first.
    BuildPending();
    const glm::vec3 dir = glm::normalize(direction);
    std::vector<RaycastHit> hits;
    for (const RayQueryHit& h :
         TraceRay(bulletWorld(), origin, origin + dir * length, FilterOf(layerMask, triggers), all)) {
        // The fraction runs from 0 to 1 along the clipped ray: 0.25 of a 40 metre ray is a hit at
        // 10 metres.
        const float distance = h.fraction * length;
        hits.push_back(MakeHit(*h.object, h.part, origin + dir * distance, h.normal, distance));
    }
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::Linecast(glm::vec3 start, glm::vec3 end, uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
    // The unnormalized difference serves as direction, since CastRay normalizes it. Equal points
    // give a zero direction and so no hit.
    return Raycast(start, end - start, glm::length(end - start), layerMask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                   float maxDistance, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    const float length = std::min(maxDistance, kMaxQueryDistance);
    if (glm::length(direction) <= 0 || !(length > 0) || !(radius > 0)) return std::nullopt;
    BuildPending();
    const glm::vec3 dir = glm::normalize(direction);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    btSphereShape sphere(radius);
    SweepCollector collector(FilterOf(layerMask, triggers), from, to);
    // Bullet's quaternion takes w last, while glm's constructor takes it first. A sphere looks the
    // same however it is turned, so no rotation is needed.
    const btQuaternion identity(0, 0, 0, 1);
    bulletWorld().convexSweepTest(&sphere, btTransform(identity, from), btTransform(identity, to), collector);
    if (!collector.hasHit()) return std::nullopt;
    // The distance is how far the sphere's centre travels, not how far away the touched point is:
    // a sphere of radius 1 sent straight at a wall 10 metres off reports about 9.
    return MakeHit(*collector.m_hitCollisionObject, collector.part, ToGlm(collector.m_hitPointWorld),
                   ToGlm(collector.m_hitNormalWorld), collector.m_closestHitFraction * length);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    if (!(radius > 0)) return {};
    return Overlap({.kind = ColliderShape::Kind::Sphere, .radius = radius}, center, glm::quat(1, 0, 0, 0),
                   layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                                                uint32_t layerMask, QueryTriggerInteraction triggers) {
    // One flat, negative or NaN extent is enough to give an empty result.
    if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return {};
    // ColliderShape holds full extents, so half extents of (0.5, 1, 2) become a size of (1, 2, 4).
    return Overlap({.kind = ColliderShape::Kind::Box, .size = halfExtents * 2.0f}, center, rotation,
                   layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::Overlap(const ColliderShape& shape, glm::vec3 center, glm::quat rotation,
                                             uint32_t layerMask, QueryTriggerInteraction triggers) {
    BuildPending();
    // The probe keeps only a raw pointer to this shape. Declared before the probe, the shape is
    // destroyed after it.
    const std::unique_ptr<btCollisionShape> probeShape = bullet::MakeShape(shape);
    btCollisionObject probe;
    probe.setCollisionShape(probeShape.get());
    probe.setWorldTransform(ToBt(center, rotation));
    OverlapCollector collector(FilterOf(layerMask, triggers));
    // Must be set before the test, or the collector could not tell the probe from what it touches
    // and would read the probe's untagged user fields.
    collector.probe = &probe;
    bulletWorld().contactTest(&probe, collector);
    // A member is not moved out implicitly on return; without std::move the list would be copied.
    return std::move(collector.found);
}

}  // namespace engine
