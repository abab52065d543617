/*
 * Ties a collider's Bullet side to its component: enabling adds it to the App's PhysicsWorld,
 * disabling removes it, and a new centre, shape or trigger flag only marks it dirty for a later
 * rebuild. While binding_->world is null, such a change just stays in the fields.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/App.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ColliderBinding.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Binding::Binding() = default;
Collider::Binding::~Binding() = default;

btTransform FrameOf(const Collider& collider, const PoseStamp& pose) {
    // Scaled first, turned second: centre (1, 0, 0) at scale 2 on an object turned 90 degrees
    // about Y ends up (0, 0, -2) from its position.
    const glm::vec3 offset = collider.center() * pose.scale;
    if (collider.binding().controller) return bullet::ToBt(pose.position + offset, glm::quat(1, 0, 0, 0));
    return bullet::ToBt(pose.position + pose.rotation * offset, pose.rotation);
}

Collider::Collider() : binding_(std::make_unique<Binding>()) {}

Collider::~Collider() {
    // Normally gone with OnDisable; this is the last resort, too late to tell anyone.
    if (binding_->world) binding_->world->Remove(*this, false);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(glm::vec3 center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (binding_->world) binding_->world->MarkDirty(*this);
}

// Starts at the collider's own object; a disabled body is passed over and the search goes on
// upwards.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>(); body && body->isActiveAndEnabled())
            return body;
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = app().GetSystem<PhysicsWorld>()) world->Add(*this);
}

void Collider::OnDisable() {
    if (binding_->world) binding_->world->Remove(*this);
}

}  // namespace engine
