/*
 * Carries the guns' pooled shots from spawn to recycle and settles what they hit. A bullet decides
 * its hit at once in SetDamage and from then on only draws a streak, while a missile tests the
 * stretch flown in each frame and bursts at the first hit. A grenade shell is tested the same way
 * but moved by its rigid body. Since the objects are reused, OnSpawn and OnRecycle must clear what
 * the last flight left. Position, rotation and shooter have to be in place before SetDamage.
 */
#include "game/combat/Projectiles.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/IDamageReceiver.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/FiringRules.h"
#include "game/combat/WeaponsPoolManager.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

// ---- BaseBulletScript ----

net::NetworkView* BaseBulletScript::ParentView() const {
    // Looked up on each call, because the shooter can leave while the shot is in flight. Null
    // means either no session or no such view, so a caller that cares must tell the two apart.
    net::NetSession* session = net::NetSession::Get();
    return session ? session->FindView(parentViewID) : nullptr;
}

void BaseBulletScript::OnSpawn() { life_.Start(lifeTime); }

// Restarts with the span that life_ already holds, not with lifeTime; only OnSpawn goes back to
// the template's value.
void BaseBulletScript::OnEnable() { life_.Start(life_.life()); }

void BaseBulletScript::Update() {
    UpdatePosition();
    LifeCheck(float(app().time().deltaTime));
}

void BaseBulletScript::UpdatePosition() {
    transform().SetPosition(BulletFlight::Advance(transform().position(), transform().forward(), speed,
                                                  float(app().time().deltaTime)));
}

// After true the object has already been recycled, so the caller must return without touching it
// further.
bool BaseBulletScript::LifeCheck(float dt) {
    if (!life_.Advance(dt)) return false;
    OnRecycle();
    return true;
}

// ---- GunBullet ----

void GunBullet::OnSpawn() {
    hit_ = false;
    // The pool must have placed the bullet by now: the streak is measured from this point. At zero
    // distance PlaceTrail hides it, so nothing of the last flight shows.
    start_ = transform().position();
    BaseBulletScript::OnSpawn();
    PlaceTrail();
}

void GunBullet::OnRecycle() {
    targetDamageReciver.reset();
    BaseBulletScript::OnRecycle();
}

// This is what fires the shot. Each call runs the line test again, and on the original deals the
// damage again, so it belongs once after each spawn.
void GunBullet::SetDamage(float val) {
    damage = val;
    RaycastForTarget();
}

void GunBullet::RaycastForTarget() {
    targetDamageReciver.reset();
    showHole = true;
    showBloodFX = false;
    hit_ = false;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!physics) return;
    auto hit = BulletFlight::TraceGunShot(*physics, transform().position(), transform().forward(), targetLayers,
                                          parentViewID);
    if (!hit) return;
    hit_ = true;
    hitPoint_ = hit->hit.point;
    if (hit->receiver) {
        // The receiver is a bare interface, so it is cast across to Component to be held in a Ref.
        targetDamageReciver = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(hit->receiver));
        showHole = false;
        if (hit->bodyPart) {
            showBloodFX = true;
            if (isOriginal) CombatEvents::DamageNumber->Invoke(damage * hit->damageMultiplier, hit->hit.point);
        }
    }
    // Has to come after OnSpawn, which would put lifeTime back. Only the drawing waits for this
    // time; the damage falls in this same call.
    life_.SetLife(FiringRules::TracerSeconds(hit->hit.distance, speed, float(app().time().deltaTime)));
    if (isOriginal && hit->receiver) hit->receiver->Damage(damage, parentViewID);
    if (WeaponsPoolManager* pool = WeaponsPoolManager::instance.get()) {
        if (showBloodFX) {
            pool->ShowBloodParticles(hit->hit.point, hit->hit.normal);
        } else {
            pool->ShowBulletHitFX(hit->hit.point, hit->hit.normal, type);
        }
        if (showHole) pool->ShowBulletHole(hit->hit);
    }
}

void GunBullet::Update() {
    // The tracer runs its life twice as fast as it flies: it is a streak, not a body, and
    // is gone well before the next shots of an automatic gun pile up.
    UpdatePosition();
    const float dt = float(app().time().deltaTime);
    // If the first check ends the life, the second is skipped, so the bullet is not recycled
    // twice.
    if (LifeCheck(dt) || LifeCheck(dt)) return;
    PlaceTrail();
}

void GunBullet::PlaceTrail() {
    if (!trail) return;
    // The streak trails behind the head, never reaching back past the muzzle or on past
    // the hit point.
    const glm::vec3 head = transform().position();
    // With a trailLength of 3, the streak is 2 m long when the head is 2 m out, and stays at 3 m
    // from there on.
    float length = std::min(trailLength, glm::length(head - start_));
    if (hit_) {
        const float toHit = glm::dot(hitPoint_ - head, transform().forward());
        if (toHit < 0) length = std::max(0.0f, length + toHit);
    }
    engine::Transform& t = trail->transform();
    t.SetLocalPosition({0, 0, -length / 2});
    const glm::vec3 s = t.localScale();
    t.SetLocalScale({s.x, s.y, std::max(length, 0.001f)});
    trail->rendererEnabled = length > 0.01f;
}

// ---- Missile ----

void Missile::OnSpawn() {
    exploded_ = false;
    // Without this the first sweep would start where the previous flight ended and could hit
    // things far from the muzzle.
    lastPosition_ = transform().position();
    BaseBulletScript::OnSpawn();
}

void Missile::UpdatePosition() { BaseBulletScript::UpdatePosition(); }

void Missile::Update() {
    UpdatePosition();
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get()) {
        // At 300 m/s and 60 frames a second one step is 5 m, so testing the end point alone would
        // jump over a thin wall.
        if (auto hit = BulletFlight::SweepMissile(*physics, lastPosition_, transform().position(), targetLayers,
                                                  parentViewID)) {
            // Explode a little short of the surface, on the side it came from, so the wall
            // does not shelter what stands in front of it.
            transform().SetPosition(hit->point - transform().forward() * 0.1f);
            ShowBulletBoom();
            return;
        }
    }
    lastPosition_ = transform().position();
    // A missile whose life runs out goes back to the pool without a blast, as LifeCheck calls
    // OnRecycle and not ShowBulletBoom.
    LifeCheck(float(app().time().deltaTime));
}

void Missile::ShowBulletBoom() {
    if (exploded_) return;
    // Blocks a second blast until OnSpawn clears it. Damage and effect come before OnRecycle
    // because both read the transform of this flight.
    exploded_ = true;
    DamageInRadius();
    if (WeaponsPoolManager* pool = WeaponsPoolManager::instance.get())
        pool->ShowBulletHitFX(transform().position(), {0, 1, 0}, type);
    OnRecycle();
}

void Missile::DamageInRadius() {
    // The shooter's client decides; when the shooter has left, the master client does, so
    // that the blast is applied exactly once.
    net::NetworkView* view = ParentView();
    if (view && !view->isMine()) return;
    if (!view) {
        net::NetSession* session = net::NetSession::Get();
        // With no session at all the test falls through, and the blast is applied locally.
        if (session && !session->isMasterClient()) return;
    }
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!physics) return;
    AreaBlast blast;
    blast.center = transform().position();
    blast.radius = damageRadius;
    blast.damage = damage;
    blast.edgeDamage = edgeDamage;
    blast.fromWhom = parentViewID;
    blast.sparedViewId = parentViewID;
    blast.maxTargets = maxTargets;
    blast.wallLayers = wallLayers;
    AreaDamage::Apply(*physics, blast);
}

// ---- GrenadeBullet ----

void GrenadeBullet::Awake() { rb = GetComponent<engine::Rigidbody>(); }

void GrenadeBullet::OnSpawn() {
    Missile::OnSpawn();
    // A lob: the shell leaves a little above the aim and drops into it.
    transform().SetRotation(transform().rotation() * glm::angleAxis(glm::radians(-6.15f), glm::vec3(1, 0, 0)));
    if (!rb) return;
    // OnRecycle left the body kinematic, so it is freed before it gets its speed. The forward is
    // read after the tilt: a level shot leaves with about 0.107 of its speed upwards.
    rb->SetIsKinematic(false);
    rb->SetAngularVelocity({0, 0, 0});
    rb->SetVelocity(transform().forward() * speed);
}

void GrenadeBullet::OnRecycle() {
    if (rb) {
        // Stopped and then frozen, so the shell neither drifts in the pool nor takes old motion
        // into its next use.
        rb->SetVelocity({0, 0, 0});
        rb->SetAngularVelocity({0, 0, 0});
        rb->SetIsKinematic(true);
    }
    Missile::OnRecycle();
}

// Missile::Update still sweeps from lastPosition_ to wherever physics has moved the shell, which
// is how contact is found.
void GrenadeBullet::UpdatePosition() {}  // the body flies it

}  // namespace game
