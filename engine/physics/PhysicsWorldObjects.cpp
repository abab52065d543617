// How colliders and rigidbodies become Bullet objects, and stop being them.
#include <algorithm>
#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletShapes.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ColliderBinding.h"
#include "engine/physics/CollisionObjects.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/RigidbodyBinding.h"
#include "engine/physics/TriggerTracker.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

// Drag as the share of speed lost per second, as Bullet's per-second damping factor.
float DampingOf(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f); }

// Turns freeze bits into the per-axis factors Bullet multiplies movement by: 0 locks an axis, 1
// leaves it free. With only the `y` bit set in `frozen` the result is (1, 0, 1).
btVector3 Factors(uint32_t frozen, uint32_t x, uint32_t y, uint32_t z) {
    return {frozen & x ? 0.0f : 1.0f, frozen & y ? 0.0f : 1.0f, frozen & z ? 0.0f : 1.0f};
}

// Does nothing when the item isn't in the list, so Remove can call it on the dirty lists without
// asking first.
template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

void PhysicsWorld::Add(Collider& collider) {
    Collider::Binding& b = collider.binding();
    // Registering twice is harmless, but a collider held by another world is ignored too: it has
    // to be removed there first.
    if (b.world) return;
    b.world = this;
    b.serial = ++lastSerial_;
    b.controller = dynamic_cast<CharacterController*>(&collider) != nullptr;
    colliders_.push_back(&collider);
    // Must come after `b.world` is set, since MarkDirty turns away colliders of other worlds. The
    // Bullet object itself is made later, by BuildPending.
    MarkDirty(collider);
}

void PhysicsWorld::Remove(Collider& collider, bool notify) {
    Collider::Binding& b = collider.binding();
    if (b.world != this) return;
    // If the collider is part of a body, this also marks that body dirty, so its compound is
    // rebuilt without the part.
    Unbuild(collider);
    EraseOne(colliders_, &collider);
    EraseOne(dirtyColliders_, &collider);
    b.dirty = false;
    b.world = nullptr;
    triggers_->Forget(collider, notify);
}

void PhysicsWorld::Add(Rigidbody& body) {
    Rigidbody::Binding& b = body.binding();
    if (b.world) return;
    b.world = this;
    bodies_.push_back(&body);
    MarkDirty(body);
    MarkPartsDirty(body);  // static colliders below it join it
}

void PhysicsWorld::Remove(Rigidbody& body) {
    Rigidbody::Binding& b = body.binding();
    if (b.world != this) return;
    Unbuild(body);
    for (Collider* part : b.parts) {
        // Cleared by hand so that the part's next Unbuild doesn't reach back to a body that has
        // left the world.
        part->binding().body = nullptr;
        MarkDirty(*part);  // static again, or part of a body further up
    }
    b.parts.clear();
    EraseOne(bodies_, &body);
    EraseOne(dirtyBodies_, &body);
    b.dirty = false;
    b.world = nullptr;
}

void PhysicsWorld::Add(RaycastVehicle& vehicle) {
    if (vehicle.world_) return;
    vehicle.world_ = this;
    vehicles_.push_back(&vehicle);
}

void PhysicsWorld::Remove(RaycastVehicle& vehicle) {
    if (vehicle.world_ != this) return;
    // The vehicle's kit points into this world and at a chassis, so it goes before the link is
    // cut. Dropping twice does no harm.
    vehicle.Drop();
    EraseOne(vehicles_, &vehicle);
    vehicle.world_ = nullptr;
}

void PhysicsWorld::MarkDirty(Collider& collider) {
    Collider::Binding& b = collider.binding();
    // The flag keeps each collider in the list at most once, however many changes come in before
    // the next build.
    if (b.world != this || b.dirty) return;
    b.dirty = true;
    dirtyColliders_.push_back(&collider);
}

void PhysicsWorld::MarkDirty(Rigidbody& body) {
    Rigidbody::Binding& b = body.binding();
    if (b.world != this || b.dirty) return;
    b.dirty = true;
    dirtyBodies_.push_back(&body);
}

void PhysicsWorld::MarkPartsDirty(Rigidbody& body) {
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>(true)) MarkDirty(*c);
}

void PhysicsWorld::BuildPending() {
    if (layersChanged_) RefilterAll();
    // Colliders first: they tell their bodies which parts to build with.
    for (int round = 0; round < 8 && (!dirtyColliders_.empty() || !dirtyBodies_.empty()); ++round) {
        std::vector<Collider*> colliders;
        // Swapped out because Build may mark more objects dirty, which would grow the list while
        // it is being walked. The flag is cleared before Build for the same reason: a new mark
        // must count.
        colliders.swap(dirtyColliders_);
        for (Collider* c : colliders) {
            c->binding().dirty = false;
            Build(*c);
        }
        std::vector<Rigidbody*> bodies;
        // Taken only after the collider loop, so a body marked by one of its new parts is built in
        // this same round. Whatever is left after eight rounds stays listed for the next call.
        bodies.swap(dirtyBodies_);
        for (Rigidbody* body : bodies) {
            body->binding().dirty = false;
            Build(*body);
        }
    }
}

// Ends in one of two states: the collider is a part in a body's compound and has no Bullet object
// of its own, or it owns a shape and a static or kinematic object.
void PhysicsWorld::Build(Collider& collider) {
    Unbuild(collider);
    Collider::Binding& b = collider.binding();
    const int layer = collider.gameObject().layer();
    if (!LayerBit(layer))
        app_.log().Error("Collider on " + collider.gameObject().name() + ": layer " + std::to_string(layer) +
                         " is outside 0..31; it collides with nothing");

    // Triggers and controllers stay out of the compound and get their own object even under a
    // body. So does a collider whose body isn't in this world; when that body is added, it marks
    // its colliders dirty and they come through here again.
    Rigidbody* body = b.controller || collider.isTrigger() ? nullptr : collider.attachedRigidbody();
    if (body && body->binding().world == this) {
        b.body = body;
        body->binding().parts.push_back(&collider);
        MarkDirty(*body);
        return;
    }

    b.pose = PoseStamp::Of(collider.transform());
    b.layer = layer;
    b.shape = bullet::MakeShape(collider.shape().Scaled(b.pose.scale));
    b.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *b.object;
    object.setCollisionShape(b.shape.get());
    object.setWorldTransform(FrameOf(collider, b.pose));
    object.setInterpolationWorldTransform(object.getWorldTransform());
    // Triggers on a body move with it: kinematic. Controllers move themselves: kinematic.
    const bool moving = b.controller || collider.attachedRigidbody();
    int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps are still detected, but the solver doesn't push anything apart.
    if (collider.isTrigger() && !b.controller) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    // Bullet skips pairs in which both objects are inactive, so sleeping statics cost nothing
    // against sleeping bodies, while a moving object must stay awake to be noticed.
    object.setActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    TagAsCollider(object, collider, moving ? Motion::Kinematic : Motion::Static);
    AddObjectToWorld(object, layer);
}

void PhysicsWorld::Unbuild(Collider& collider) {
    Collider::Binding& b = collider.binding();
    if (b.object) {
        // Has to precede the removal, which destroys the contact manifolds that WakeTouching
        // searches.
        WakeTouching(*b.object);
        RemoveObjectFromWorld(*b.object);
        // The object holds a raw pointer to the shape, so it is destroyed first.
        b.object.reset();
        b.shape.reset();
    }
    if (b.body) {
        EraseOne(b.body->binding().parts, &collider);
        MarkDirty(*b.body);  // its compound keeps the old part's shape until then
        b.body = nullptr;
    }
}

void PhysicsWorld::Build(Rigidbody& body) {
    Rigidbody::Binding& b = body.binding();
    // A rebuild replaces the Bullet body, so its current velocities are saved in the component
    // here and given to the new one at the end. Otherwise a layer or collider change would stop a
    // moving body dead.
    if (b.body) {
        body.velocity_ = ToGlm(b.body->getLinearVelocity());
        body.angularVelocity_ = ToGlm(b.body->getAngularVelocity());
    }
    Unbuild(body);

    b.pose = PoseStamp::Of(body.transform());
    b.layer = body.gameObject().layer();
    b.shape = std::make_unique<btCompoundShape>(false, int(b.parts.size()));
    const glm::quat toBody = glm::inverse(b.pose.rotation);
    // Children are added in the order of `b.parts`, so the child index a ray reports is an index
    // into that list.
    for (Collider* part : b.parts) {
        const PoseStamp partPose = PoseStamp::Of(part->transform());
        // Scale goes into the offset here and into the shape below, because the compound carries
        // none. Body at (0, 1, 0), part at (2, 1, 0) with scale 2 and center (0, 0.5, 0), no
        // rotations: the center lies at (2, 2, 0), and the child sits at (2, 1, 0) in the body.
        const glm::vec3 center = partPose.position + partPose.rotation * (part->center() * partPose.scale);
        b.partShapes.push_back(bullet::MakeShape(part->shape().Scaled(partPose.scale)));
        b.shape->addChildShape(ToBt(toBody * (center - b.pose.position), toBody * partPose.rotation),
                               b.partShapes.back().get());
    }

    const float mass = body.isKinematic_ ? 0.0f : body.mass_;
    btVector3 inertia(0, 0, 0);
    if (!body.isKinematic_) {
        // An empty compound has no extent to derive inertia from, and zero inertia would keep the
        // body from turning.
        if (b.parts.empty())
            inertia.setValue(mass * 0.1f, mass * 0.1f, mass * 0.1f);  // about a 0.5 m ball
        else
            b.shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
    info.m_startWorldTransform = ToBt(b.pose.position, b.pose.rotation);
    // Bullet keeps (1 - damping)^dt of the speed each step. Drag 1 gives damping 0.632, leaving
    // 0.368 after a second, which is e^-1 whatever the step length; negative drag counts as 0.
    info.m_linearDamping = DampingOf(body.drag_);
    info.m_angularDamping = DampingOf(body.angularDrag_);
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *b.body;
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    if (body.isKinematic_) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setActivationState(DISABLE_DEACTIVATION);
    }
    // Set before the body is added, because addRigidBody gives world gravity to dynamic bodies
    // without this flag.
    if (!body.useGravity_) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const uint32_t frozen = body.constraints_;
    rb.setLinearFactor(Factors(frozen, kFreezePositionX, kFreezePositionY, kFreezePositionZ));
    rb.setAngularFactor(Factors(frozen, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ));
    TagAsBody(rb, body, body.isKinematic_ ? Motion::Kinematic : Motion::Dynamic);

    const int layer = b.layer;
    bulletWorld().addRigidBody(&rb, int(LayerBit(layer)), int(layers_.Row(layer)));
    if (!body.useGravity_) rb.setGravity(btVector3(0, 0, 0));
    if (!body.isKinematic_) {
        rb.setLinearVelocity(ToBt(body.velocity_));
        rb.setAngularVelocity(ToBt(body.angularVelocity_));
    }
}

void PhysicsWorld::Unbuild(Rigidbody& body) {
    Rigidbody::Binding& b = body.binding();
    if (b.body) {
        WakeTouching(*b.body);
        bulletWorld().removeRigidBody(b.body.get());
        b.body.reset();
    }
    // The compound doesn't own its children, `partShapes` does, so it goes before them. `b.parts`
    // is left alone: Build reads it right after this call.
    b.shape.reset();
    b.partShapes.clear();
}

void PhysicsWorld::AddObjectToWorld(btCollisionObject& object, int layer) {
    bulletWorld().addCollisionObject(&object, int(LayerBit(layer)), int(layers_.Row(layer)));
}

void PhysicsWorld::RemoveObjectFromWorld(btCollisionObject& object) {
    bulletWorld().removeCollisionObject(&object);
}

// A body resting on something that goes or moves must not sleep on in mid-air.
void PhysicsWorld::WakeTouching(const btCollisionObject& object) {
    btDispatcher& dispatcher = *bulletWorld().getDispatcher();
    // Goes through every contact pair in the world, so the cost grows with the number of pairs and
    // not with what this object touches.
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == &object   ? m->getBody1()
                                         : m->getBody1() == &object ? m->getBody0()
                                                                    : nullptr;
        // Without its force argument, activate() leaves static and kinematic objects as they are.
        if (other) const_cast<btCollisionObject*>(other)->activate();
    }
}

// Filters live in the broadphase: a changed layer or matrix means leaving and re-entering.
void PhysicsWorld::RefilterAll() {
    // BuildPending calls this before its loop, so everything marked here is rebuilt in the same
    // call.
    layersChanged_ = false;
    for (Collider* c : colliders_) MarkDirty(*c);
    for (Rigidbody* body : bodies_) MarkDirty(*body);
}

}  // namespace engine
