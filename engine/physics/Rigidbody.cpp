/*
 * Passes game code's requests on to the Bullet body kept in the binding. Enabling adds the
 * component to the physics world and disabling removes it; property setters store their value and
 * mark the body for rebuilding. Motion calls first have pending builds done, then act on the
 * Bullet body directly. Moves of a kinematic body are left as a target in the binding, which the
 * physics sources share.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/App.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidbodyBinding.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

// Defined here, where the Bullet headers make the types complete: the unique_ptr members cannot
// delete a forward-declared class.
Rigidbody::Binding::Binding() = default;
Rigidbody::Binding::~Binding() = default;

Rigidbody::Rigidbody() : binding_(std::make_unique<Binding>()) {}

// Leaves the world while the binding still exists, since its members are freed only after this
// body has run.
Rigidbody::~Rigidbody() {
    if (binding_->world) binding_->world->Remove(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = app().GetSystem<PhysicsWorld>()) world->Add(*this);
}

void Rigidbody::OnDisable() {
    if (binding_->world) binding_->world->Remove(*this);
}

void Rigidbody::Rebuild() {
    if (binding_->world) binding_->world->MarkDirty(*this);
}

void Rigidbody::SetMass(float kilograms) {
    // Bullet takes a mass of 0 as a static body, so 0 is stored as 0.001 and the body stays
    // movable.
    mass_ = std::max(kilograms, 0.001f);
    Rebuild();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    Rebuild();
}

void Rigidbody::SetUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    Rebuild();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    Rebuild();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    Rebuild();
}

void Rigidbody::SetConstraints(uint32_t freezeFlags) {
    constraints_ = freezeFlags & kFreezeAll;
    Rebuild();
}

namespace {

// The Bullet body, built first if it was enabled or changed since the last step.
btRigidBody* Built(Rigidbody::Binding& b) {
    if (b.world) b.world->BuildPending();
    return b.body.get();
}

}  // namespace

glm::vec3 Rigidbody::velocity() const {
    return binding_->body ? ToGlm(binding_->body->getLinearVelocity()) : velocity_;
}

glm::vec3 Rigidbody::angularVelocity() const {
    return binding_->body ? ToGlm(binding_->body->getAngularVelocity()) : angularVelocity_;
}

namespace {

// Changes the motion of a dynamic body and wakes it; kinematic bodies only go where sent.
template <class Change>
void ChangeMotion(Rigidbody::Binding& b, bool kinematic, Change change) {
    // Building comes first, or the change would land on a body about to be replaced. Bullet does
    // not simulate a sleeping body, hence the wake-up.
    if (btRigidBody* body = Built(b); body && !kinematic) {
        change(*body);
        body->activate(true);
    }
}

}  // namespace

void Rigidbody::SetVelocity(glm::vec3 v) {
    // Stored even when no body can take it, whereas a force, impulse or torque is dropped then.
    velocity_ = v;
    ChangeMotion(*binding_, isKinematic_, [&](btRigidBody& body) { body.setLinearVelocity(ToBt(v)); });
}

void Rigidbody::SetAngularVelocity(glm::vec3 w) {
    angularVelocity_ = w;
    ChangeMotion(*binding_, isKinematic_, [&](btRigidBody& body) { body.setAngularVelocity(ToBt(w)); });
}

void Rigidbody::AddForce(glm::vec3 newtons) {
    ChangeMotion(*binding_, isKinematic_, [&](btRigidBody& body) { body.applyCentralForce(ToBt(newtons)); });
}

void Rigidbody::AddImpulse(glm::vec3 newtonSeconds) {
    ChangeMotion(*binding_, isKinematic_,
                 [&](btRigidBody& body) { body.applyCentralImpulse(ToBt(newtonSeconds)); });
}

void Rigidbody::AddTorque(glm::vec3 newtonMetres) {
    ChangeMotion(*binding_, isKinematic_, [&](btRigidBody& body) { body.applyTorque(ToBt(newtonMetres)); });
}

// A dynamic body has no path to sweep along: moving it is a teleport.
void Rigidbody::MovePosition(glm::vec3 worldPosition) {
    if (!isKinematic_) return transform().SetPosition(worldPosition);
    Binding& b = *binding_;
    // With no target pending, the half not asked for comes from the transform; otherwise the
    // earlier call's half is kept. MoveRotation followed by MovePosition thus reaches both.
    if (!b.hasMoveTarget) b.moveRotation = transform().rotation();
    b.hasMoveTarget = true;
    b.movePosition = worldPosition;
}

void Rigidbody::MoveRotation(glm::quat worldRotation) {
    if (!isKinematic_) return transform().SetRotation(worldRotation);
    Binding& b = *binding_;
    if (!b.hasMoveTarget) b.movePosition = transform().position();
    b.hasMoveTarget = true;
    b.moveRotation = glm::normalize(worldRotation);
}

bool Rigidbody::IsSleeping() const {
    return binding_->body && binding_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = Built(*binding_)) body->activate(true);
}

}  // namespace engine
