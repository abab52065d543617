/*
 * Casts a segment through Bullet's broadphase and gathers the nearest hit or all of them. TraceRay
 * hands the broadphase a Walker, which is called for objects whose bounds the ray may cross and
 * drops those the filter refuses. Boxes are tested on the spot and other shapes by Bullet's own
 * ray test, but both report through the Collector's addSingleResult. The closest hit fraction ties
 * them together: it shrinks with each hit when only the nearest is wanted, and stays at 1
 * otherwise.
 */
#include "engine/physics/RayQuery.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

struct Collector : btCollisionWorld::RayResultCallback {
    Collector(const QueryFilter& filter, bool all) : filter(filter), all(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(*proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject& object = *r.m_collisionObject;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : object.getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A compound reports which of its parts was hit as the triangle index.
        const RayQueryHit hit{&object, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1,
                              float(r.m_hitFraction), ToGlm(n)};
        m_collisionObject = &object;
        if (all) {
            hits.push_back(hit);
            return m_closestHitFraction;  // the whole ray, still
        }
        // Replaces the earlier hit without comparing, because both tests report only hits nearer
        // than the current fraction. After a hit at 0.6, one at 0.3 takes its place, and a box at
        // 0.5 is then passed over.
        hits.assign(1, hit);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    const QueryFilter& filter;
    bool all;
    std::vector<RayQueryHit> hits;
};

// Walks the broadphase along the ray. Bullet's own ray test runs an iterative convex cast
// on every candidate; boxes, nearly all of a map, get the exact slab test instead.
struct Walker : btBroadphaseRayCallback {
    Walker(const btVector3& from, const btVector3& to, Collector& collector)
        : from(btQuaternion(0, 0, 0, 1), from), to(btQuaternion(0, 0, 0, 1), to), collector(collector) {
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // An axis the ray doesn't move along gets a huge inverse in place of a division by
            // zero. Direction (0, 0, -1) gives signs 0, 0, 1.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The length of the segment, as `dir` is a unit vector; the broadphase ignores bounds
        // beyond it.
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (collector.m_closestHitFraction == 0) return false;
        if (!collector.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object),
                                            const_cast<btCollisionShape*>(shape), pose, collector);
            return true;
        }
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        const btTransform toLocal = pose.inverse();
        const btVector3 localFrom = toLocal * from.getOrigin();
        if (btOutcode(localFrom, half) == 0) return true;  // starts inside
        // Goes in as the farthest fraction allowed and comes out as the entry point. For half
        // extents of 1 and a local ray from (0, 0, -5) to (0, 0, 5), the entry is at z = -1, so
        // 0.4; the normal (0, 0, 1) is then flipped to face the ray.
        btScalar fraction = collector.m_closestHitFraction;
        btVector3 normal;
        if (btRayAabb(localFrom, toLocal * to.getOrigin(), -half, half, fraction, normal) &&
            fraction < collector.m_closestHitFraction) {
            // btRayAabb's normal points into the box.
            btCollisionWorld::LocalRayResult result(object, nullptr, pose.getBasis() * -normal, fraction);
            collector.addSingleResult(result, true);
        }
        return true;
    }

    btTransform from, to;
    Collector& collector;
};

}  // namespace

// An empty result means nothing was struck.
std::vector<RayQueryHit> TraceRay(btCollisionWorld& world, glm::vec3 from, glm::vec3 to,
                                  const QueryFilter& filter, bool all) {
    const btVector3 a = ToBt(from), b = ToBt(to);
    Collector collector(filter, all);
    Walker walker(a, b, collector);
    world.getBroadphase()->rayTest(a, b, walker);
    return std::move(collector.hits);
}

}  // namespace engine
