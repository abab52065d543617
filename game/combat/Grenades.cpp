/*
 * Runs a pooled grenade from throw to explosion. Spawning wipes the last thrower and motion, so
 * SetThrower and Throw have to follow it; enabling arms the fuse. After that either the fuse,
 * checked each frame, or a contact, checked each physics step, calls the virtual Explode.
 * ArmGrenade's version shows the effect, deals the area damage on one deciding client and returns
 * the object to the pool.
 */
#include "game/combat/Grenades.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/WeaponsPoolManager.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

// Just out of the hand a grenade still overlaps its thrower; that is not a landing.
constexpr double kThrowerGraceSeconds = 0.25;

}  // namespace

void BaseGrenade::Awake() { rb = GetComponent<engine::Rigidbody>(); }

void BaseGrenade::OnEnable() {
    exploded_ = false;
    fuse_.Arm(app().time().time, lifeTime);
}

// A reused grenade still holds its last life's state. The thrower is cleared here, the body is
// handed back to physics, and leftover speed and spin are removed.
void BaseGrenade::OnSpawn() {
    exploded_ = false;
    parentNetworkView.reset();
    parentViewId = -1;
    thrownAt_ = app().time().time;
    if (rb) {
        rb->SetIsKinematic(false);
        rb->SetVelocity({0, 0, 0});
        rb->SetAngularVelocity({0, 0, 0});
    }
}

void BaseGrenade::OnRecycle() {
    fuse_.Cancel();  // a grenade back in the pool never goes off in its next life
    if (rb) {
        rb->SetVelocity({0, 0, 0});
        rb->SetAngularVelocity({0, 0, 0});
    }
    PooledObject::OnRecycle();
}

void BaseGrenade::SetThrower(net::NetworkView* view) {
    parentNetworkView = engine::Ref<net::NetworkView>(view);
    parentViewId = view ? view->viewId() : -1;
}

// The strength is used directly as the speed along forward, so the grenade must be facing its
// throw direction already. The grace period restarts here.
void BaseGrenade::Throw(float strength) {
    thrownAt_ = app().time().time;
    if (!rb) return;
    rb->SetVelocity(transform().forward() * strength);
    rb->AddTorque({0, 0, 11});
}

bool BaseGrenade::Touching(bool& touchedPlayer) const {
    touchedPlayer = false;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!physics) return false;
    const bool graceOver = app().time().time - thrownAt_ > kThrowerGraceSeconds;
    bool touching = false;
    // The search is a quarter wider than the grenade, 0.1 for a radius of 0.08, so a surface it
    // merely rests against still counts as touched.
    for (engine::Collider* c : physics->OverlapSphere(transform().position(), radius * 1.25f)) {
        if (&c->gameObject() == &gameObject() || c->transform().IsChildOf(transform())) continue;
        auto* view = c->gameObject().GetComponentInParent<net::NetworkView>();
        // During the grace period just the thrower's own colliders are ignored; a wall or another
        // character still counts.
        if (!graceOver && view && view->viewId() == parentViewId) continue;
        touching = true;
        // A character is recognised by its tag together with a network view above it. Anything
        // else is plain contact, which matters only with explodeOnContact.
        if (c->gameObject().GetComponentInParent<net::NetworkView>() &&
            (c->gameObject().CompareTag("Player") || c->gameObject().CompareTag("BodyPart")))
            touchedPlayer = true;
    }
    return touching;
}

void BaseGrenade::FixedUpdate() {
    if (exploded_ || !gameObject().activeInHierarchy()) return;
    bool player = false;
    if (Touching(player) && (explodeOnContact || player)) {
        fuse_.Cancel();
        Explode();
    }
}

void BaseGrenade::Update() {
    if (fuse_.Burn(app().time().time)) Explode();
}

// The base version merely recycles, without effect or damage.
void BaseGrenade::Explode() {
    exploded_ = true;
    OnRecycle();
}

void BaseGrenade::DamageInRadius() {
    // The thrower's client decides; without a thrower (gone, or none) the master client.
    net::NetworkView* view = parentNetworkView.get();
    if (view && !view->isMine()) return;
    if (!view) {
        net::NetSession* session = net::NetSession::Get();
        // With no session at all the check passes, so damage still works offline.
        if (session && !session->isMasterClient()) return;
    }
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    // A grenade tuned to no damage or no radius ends here and hurts nobody.
    if (!physics || damage <= 0 || damageRadius <= 0) return;
    const glm::vec3 at = transform().position();
    AreaBlast blast;
    blast.center = transform().position() + glm::vec3(0, 0.15f, 0);  // off the ground it lies on
    blast.radius = damageRadius;
    blast.damage = damage;
    blast.edgeDamage = edgeDamage;
    // The stored id is used, not the view, so the credit survives the thrower's departure.
    blast.fromWhom = parentViewId;
    blast.maxTargets = maxTargets;
    blast.wallLayers = wallLayers;
    const int hurt = AreaDamage::Apply(*physics, blast);
    app().log().Debug("Grenade " + std::string(ToString(type)) + " at " + std::to_string(at.x) + ", " + std::to_string(at.y) +
                      ", " + std::to_string(at.z) + " hurt " + std::to_string(hurt));
}

// The flag is set first, so a second trigger during the blast returns at once. The effect and the
// damage both need the grenade's position and thrower, so they come before OnRecycle gives the
// object up.
void ArmGrenade::Explode() {
    if (exploded_ || !gameObject().activeInHierarchy()) return;
    exploded_ = true;
    fuse_.Cancel();
    if (WeaponsPoolManager* pool = WeaponsPoolManager::instance.get())
        pool->ShowBulletHitFX(transform().position(), {0, 1, 0}, type);
    DamageInRadius();
    OnRecycle();
}

}  // namespace game
