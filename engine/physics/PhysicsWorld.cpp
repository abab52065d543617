/*
 * Owns the Bullet world and carries poses across it around each fixed step. A step builds what is
 * pending, pushes transforms in, lets the vehicles act before and after Bullet's own step, pulls
 * body poses out and ends with the triggers. Each binding's pose remembers what was last
 * exchanged, so a transform that differs from it was changed by someone else. Changes of scale or
 * layer go through the dirty lists instead of a plain move.
 */
#include "engine/physics/PhysicsWorld.h"

#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ColliderBinding.h"
#include "engine/physics/CollisionObjects.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/RigidbodyBinding.h"
#include "engine/physics/TriggerTracker.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

// Broadphase pairs: the layer matrix (filter group = the layer's bit, mask = its row), and
// no contact tests for pairs that can't matter (static against static and the like).
struct PairFilter : btOverlapFilterCallback {
    // Both sides must accept the pair. An object on layer 3 has group 8, so the other's mask needs
    // bit 3 set, and the reverse.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        return PairNeedsContacts(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 *static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

}  // namespace

// Member order matters: the world holds pointers to the members above it, so it is built last and
// destroyed first.
struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    Bullet() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Static objects sleep, so only what moves gets its bounds refreshed each step.
        world.setForceUpdateAllAabbs(false);
    }
};

PhysicsWorld::PhysicsWorld(App& app)
    : app_(app), bullet_(std::make_unique<Bullet>()), triggers_(std::make_unique<TriggerTracker>()) {
    bullet_->world.setGravity(ToBt(gravity_));
    for (Rigidbody* body : app.world().FindObjectsOfType<Rigidbody>())
        if (body->isActiveAndEnabled()) Add(*body);
    for (Collider* collider : app.world().FindObjectsOfType<Collider>())
        if (collider->isActiveAndEnabled()) Add(*collider);
}

// Each loop at the end finishes only because Remove takes the object off its list. Colliders go
// without notice, so no trigger exits are sent during teardown.
PhysicsWorld::~PhysicsWorld() {
    triggers_->Clear();
    for (RaycastVehicle* vehicle : vehicles_) vehicle->Detach();
    vehicles_.clear();
    while (!colliders_.empty()) Remove(*colliders_.back(), false);
    while (!bodies_.empty()) Remove(*bodies_.back());
}

PhysicsWorld* PhysicsWorld::Get() {
    App* app = App::Current();
    return app ? app->GetSystem<PhysicsWorld>() : nullptr;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return bullet_->world; }

void PhysicsWorld::SetGravity(glm::vec3 g) {
    gravity_ = g;
    bullet_->world.setGravity(ToBt(g));
    for (Rigidbody* body : bodies_)
        if (btRigidBody* b = body->binding().body.get()) b->activate(true);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    // Checked here because LayerMatrix::Set would ignore a bad layer without a word.
    if (!LayerBit(a) || !LayerBit(b)) {
        app_.log().Error("SetLayerCollision: layers are 0..31, not " + std::to_string(a) + " and " +
                         std::to_string(b));
        return;
    }
    if (layers_.Get(a, b) == collide) return;
    layers_.Set(a, b, collide);
    layersChanged_ = true;
}

// ---- Stepping -----------------------------------------------------------------------------

void PhysicsWorld::PushPoses() {
    btDiscreteDynamicsWorld& world = bullet_->world;
    for (Collider* c : colliders_) {
        Collider::Binding& b = c->binding();
        // A collider that is part of a body has no object of its own and moves with that body; a
        // dirty one is due for a rebuild anyway.
        if (!b.object || b.dirty) continue;
        const PoseStamp now = PoseStamp::Of(c->transform());
        // A Bullet transform carries only position and rotation, so a new scale or layer needs a
        // rebuild.
        if (now.scale != b.pose.scale || c->gameObject().layer() != b.layer) {
            MarkDirty(*c);
            continue;
        }
        if (now == b.pose) continue;
        b.pose = now;
        b.object->setWorldTransform(FrameOf(*c, now));
        // With the update of all bounds switched off, a sleeping object's bounds would stay at the
        // old place and the broadphase would miss it at the new one.
        world.updateSingleAabb(b.object.get());
        // Bodies asleep against a static object would not notice by themselves that it has moved.
        if (MotionOf(*b.object) == Motion::Static) WakeTouching(*b.object);
    }
    for (Rigidbody* body : bodies_) {
        Rigidbody::Binding& b = body->binding();
        if (!b.body || b.dirty) continue;
        if (body->gameObject().layer() != b.layer) {
            MarkDirty(*body);
            continue;
        }
        if (body->isKinematic_) {
            // Bullet takes a kinematic body's velocity from how far this step moves it:
            // MovePosition sweeps, a set transform teleports.
            if (b.hasMoveTarget) {
                // The interpolation transform keeps the old pose, and the gap gives the velocity:
                // 0.1 metres in a 0.02 second step is 5 metres per second. The other branch sets
                // both, which leaves a velocity of zero.
                b.body->setWorldTransform(ToBt(b.movePosition, b.moveRotation));
            } else {
                const PoseStamp now = PoseStamp::Of(body->transform());
                const btTransform t = ToBt(now.position, now.rotation);
                b.body->setWorldTransform(t);
                b.body->setInterpolationWorldTransform(t);
            }
            continue;
        }
        const PoseStamp now = PoseStamp::Of(body->transform());
        if (now == b.pose) continue;
        // Someone set a dynamic body's transform: teleport it, keeping its velocity.
        b.pose = now;
        const btTransform t = ToBt(now.position, now.rotation);
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        // A sleeping body is not simulated, so it would hang in the air where it was put.
        b.body->activate(true);
    }
}

void PhysicsWorld::PullPoses() {
    for (Rigidbody* body : bodies_) {
        Rigidbody::Binding& b = body->binding();
        if (!b.body) continue;
        Transform& t = body->transform();
        if (body->isKinematic_) {
            // Without a move target the transform is itself the source of the pose, so there is
            // nothing to write back.
            if (!b.hasMoveTarget) continue;
            // A target lasts for one step; after that the body follows its transform again.
            b.hasMoveTarget = false;
            t.SetPositionAndRotation(b.movePosition, b.moveRotation);
        } else {
            // A sleeping body has not moved, so its transform is left untouched.
            if (!b.body->isActive()) continue;
            const btTransform& w = b.body->getWorldTransform();
            t.SetPositionAndRotation(ToGlm(w.getOrigin()), ToGlm(w.getRotation()));
        }
        b.pose = PoseStamp::Of(t);  // as read back, so rounding is no teleport
    }
}

void PhysicsWorld::SyncTransforms() {
    BuildPending();
    PushPoses();
    // PushPoses may itself mark things dirty, for a changed scale or layer, so a second build is
    // needed before anyone steps or queries.
    BuildPending();
}

void PhysicsWorld::AfterFixedStep(double stepSeconds) {
    SyncTransforms();
    // No substeps: the App already steps at the fixed rate, one Bullet step per fixed step.
    const float dt = float(stepSeconds);
    for (RaycastVehicle* vehicle : vehicles_) vehicle->BeforeStep(dt);
    bullet_->world.stepSimulation(btScalar(stepSeconds), 0);
    for (RaycastVehicle* vehicle : vehicles_) vehicle->AfterStep(dt);
    PullPoses();
    // Comes after PullPoses, so trigger callbacks find the transforms already at this step's
    // poses.
    triggers_->AfterStep(bullet_->dispatcher);
}

}  // namespace engine
