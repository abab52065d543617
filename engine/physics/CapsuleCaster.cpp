/*
 * Answers a character move's questions about the Bullet world with the controller's own capsule,
 * always upright. Sweep finds the nearest surface in the way, Depenetrate pushes the capsule out
 * of overlaps, and SupportNormal looks at the ground beside a contact. All of them share one
 * filter, built from the layer mask and the controller itself. Depenetrate moves the Bullet object
 * while it tests, so a move has to finish with Place.
 */
#include "engine/physics/CapsuleCaster.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ColliderBinding.h"
#include "engine/physics/RayQuery.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

const btQuaternion kUpright(0, 0, 0, 1);

// Surfaces the capsule moves along or away from (touching ones, within the skin) would
// stop every slide: only a contact it pushes into counts.
constexpr float kMinApproach = 1e-4f;

// Keeps the closest hit that opposes the motion; dir must be of unit length for the threshold to
// hold.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const QueryFilter& filter, const btVector3& from, const btVector3& to, glm::vec3 dir)
        : ClosestConvexResultCallback(from, to), filter(filter), dir(dir) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(*proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the current fraction leaves the search range as it was, so surfaces farther on
        // can still be found. Moving along (1, 0, 0) over a floor with normal (0, 1, 0) gives 0
        // and is skipped; moving along (0.6, -0.8, 0) gives -0.8 and counts.
        if (glm::dot(ToGlm(n), dir) > -kMinApproach) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const QueryFilter& filter;
    glm::vec3 dir;
};

// The deepest overlap with the capsule: how far and which way out.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const QueryFilter& filter, const btCollisionObject& self)
        : filter(filter), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(*proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Overlap is a negative distance and depth starts at 0, so contacts that merely touch or
        // lie apart are ignored.
        if (cp.getDistance() >= depth) return 0;
        depth = cp.getDistance();
        // The normal points from B to A.
        const glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
        // The capsule may be either side of the pair, so the normal is flipped when it is B.
        out = a->getCollisionObject() == &self ? n : -n;
        return 0;
    }
    const QueryFilter& filter;
    const btCollisionObject& self;
    float depth = 0;
    glm::vec3 out{0};
};

}  // namespace

// The controller's binding must already hold an object and a shape, since both are dereferenced
// here. The filter takes the address of self_, which therefore has to be declared before it.
CapsuleCaster::CapsuleCaster(btDiscreteDynamicsWorld& world, CharacterController& controller,
                             uint32_t layerMask)
    : world_(world),
      self_(*controller.binding().object),
      shape_(static_cast<const btConvexShape&>(*controller.binding().shape)),
      filter_{.layerMask = layerMask, .self = &self_, .ownHierarchy = &controller.transform()} {}

std::optional<CapsuleCaster::Hit> CapsuleCaster::Sweep(glm::vec3 from, glm::vec3 delta) const {
    const float length = glm::length(delta);
    // Too short to have a direction; dividing by the length would give nonsense.
    if (length < 1e-6f) return std::nullopt;
    const btVector3 a = ToBt(from), b = ToBt(from + delta);
    SweepCallback callback(filter_, a, b, delta / length);
    world_.convexSweepTest(&shape_, btTransform(kUpright, a), btTransform(kUpright, b), callback, 0);
    if (!callback.hasHit()) return std::nullopt;
    // Bullet reports a fraction of the sweep: 0.4 of a 0.5 m move is 0.2 m.
    return Hit{callback.m_closestHitFraction * length, glm::normalize(ToGlm(callback.m_hitNormalWorld)),
               ToGlm(callback.m_hitPointWorld)};
}

glm::vec3 CapsuleCaster::Depenetrate(glm::vec3 center) const {
    // A little past the surface, so the next sweep starts clear of it.
    constexpr float kClearance = 0.001f;
    // Each round undoes only the deepest overlap, as leaving one solid can push the capsule into
    // another. An overlap of 0.03 moves it by 0.031. After four rounds the centre is returned even
    // if some overlap is left.
    for (int i = 0; i < 4; ++i) {
        // contactTest works from the object's own transform, so the object has to be moved to each
        // centre tried.
        self_.setWorldTransform(btTransform(kUpright, ToBt(center)));
        PenetrationCallback callback(filter_, self_);
        world_.contactTest(&self_, callback);
        if (callback.depth > -1e-4f) break;
        center += callback.out * (-callback.depth + kClearance);
    }
    return center;
}

glm::vec3 CapsuleCaster::SupportNormal(const Hit& hit, glm::vec3 center) const {
    constexpr float kAbove = 0.05f, kBelow = 0.05f, kOutward = 0.02f;
    glm::vec3 outward = hit.point - center;
    outward.y = 0;
    // A contact straight below the centre has no outward direction and is left nearly where it is.
    // Otherwise a horizontal offset of (0.3, 0, 0.4) becomes (0.012, 0, 0.016).
    if (glm::length(outward) > 1e-4f) outward = glm::normalize(outward) * kOutward;
    const glm::vec3 from = hit.point + outward + glm::vec3(0, kAbove, 0);
    const glm::vec3 to = hit.point + outward - glm::vec3(0, kBelow, 0);
    const std::vector<RayQueryHit> ground = TraceRay(world_, from, to, filter_, false);
    return ground.empty() ? hit.normal : glm::normalize(ground.front().normal);
}

void CapsuleCaster::Place(glm::vec3 center) const {
    self_.setWorldTransform(btTransform(kUpright, ToBt(center)));
    // Without this the broadphase would go on finding the capsule at its old place until the
    // bounds are next updated.
    world_.updateSingleAabb(&self_);
}

}  // namespace engine
