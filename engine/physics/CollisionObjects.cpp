/*
 * Stores the owner in each Bullet object's user fields and reads it back: the pointer, the Motion
 * in the first index, and in the second whether the pointer is a Collider or a Rigidbody. The
 * pointer is untyped, so that second index must be checked before any cast, and an object must be
 * tagged before it is read.
 */
#include "engine/physics/CollisionObjects.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidbodyBinding.h"

namespace engine {

namespace {
enum Owner { kColliderOwner = 0, kBodyOwner = 1 };
}

void TagAsCollider(btCollisionObject& object, Collider& collider, Motion motion) {
    object.setUserPointer(&collider);
    object.setUserIndex(int(motion));
    object.setUserIndex2(kColliderOwner);
}

void TagAsBody(btCollisionObject& object, Rigidbody& body, Motion motion) {
    object.setUserPointer(&body);
    object.setUserIndex(int(motion));
    object.setUserIndex2(kBodyOwner);
}

Motion MotionOf(const btCollisionObject& object) { return Motion(object.getUserIndex()); }

Collider* ColliderOf(const btCollisionObject& object, int part) {
    if (object.getUserIndex2() == kColliderOwner) return static_cast<Collider*>(object.getUserPointer());
    const auto& parts = static_cast<Rigidbody*>(object.getUserPointer())->binding().parts;
    if (parts.empty()) return nullptr;
    // A part of -1 or past the end falls back to the body's first collider.
    return part >= 0 && size_t(part) < parts.size() ? parts[size_t(part)] : parts.front();
}

GameObject& OwnerOf(const btCollisionObject& object) {
    if (object.getUserIndex2() == kColliderOwner)
        return static_cast<Collider*>(object.getUserPointer())->gameObject();
    return static_cast<Rigidbody*>(object.getUserPointer())->gameObject();
}

bool IsTrigger(const btCollisionObject& object) { return !object.hasContactResponse(); }

// A kinematic object against a static or another kinematic one passes only if either is a trigger.
bool PairNeedsContacts(const btCollisionObject& a, const btCollisionObject& b) {
    if (MotionOf(a) == Motion::Dynamic || MotionOf(b) == Motion::Dynamic) return true;
    if (MotionOf(a) == Motion::Static && MotionOf(b) == Motion::Static) return false;
    return IsTrigger(a) || IsTrigger(b);
}

}  // namespace engine
