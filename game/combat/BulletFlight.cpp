/*
 * Answers what a projectile strikes by walking the hits of a physics ray and returning the first
 * that does not belong to the shooter. Gun shots get one long ray with damage details, missiles a
 * short ray per step.
 */
#include "game/combat/BulletFlight.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/BodyPartDmgReceiver.h"
#include "game/character/IDamageReceiver.h"
#include "net/client/NetworkView.h"

namespace game {

namespace BulletFlight {

namespace {

bool IsShooters(const engine::RaycastHit& hit, int32_t shooterViewId) {
    // A view id of 0 or less means no known shooter, so nothing is passed through.
    if (!hit.gameObject || shooterViewId <= 0) return false;
    auto* view = hit.gameObject->GetComponentInParent<net::NetworkView>();
    return view && view->viewId() == shooterViewId;
}

}  // namespace

std::optional<GunHit> TraceGunShot(engine::PhysicsWorld& physics, glm::vec3 origin, glm::vec3 forward,
                                   uint32_t layers, int32_t shooterViewId) {
    auto hits = physics.RaycastAll(origin, forward, kGunRayLength, layers, engine::QueryTriggerInteraction::Collide);
    // Taking the first acceptable hit relies on RaycastAll listing the nearest first.
    for (const engine::RaycastHit& hit : hits) {
        if (IsShooters(hit, shooterViewId)) continue;
        GunHit out;
        out.hit = hit;
        if (hit.gameObject) {
            // The receiver may sit on a parent, but the multiplier is read from the struck object
            // alone and stays 1 without a body part. A hit with no receiver is still returned, so
            // scenery stops the shot.
            out.receiver = hit.gameObject->GetComponentInParent<IDamageReceiver>();
            out.bodyPart = hit.gameObject->CompareTag("BodyPart");
            if (auto* part = hit.gameObject->GetComponent<BodyPartDmgReceiver>()) out.damageMultiplier = part->damageMultiplier;
        }
        return out;
    }
    return std::nullopt;
}

std::optional<engine::RaycastHit> SweepMissile(engine::PhysicsWorld& physics, glm::vec3 from, glm::vec3 to,
                                               uint32_t layers, int32_t shooterViewId) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    // Without movement there is no direction to cast along.
    if (length <= 0) return std::nullopt;
    auto hits = physics.RaycastAll(from, d, length, layers, engine::QueryTriggerInteraction::Ignore);
    for (const engine::RaycastHit& hit : hits) {
        if (IsShooters(hit, shooterViewId)) continue;
        return hit;
    }
    return std::nullopt;
}

}  // namespace BulletFlight

}  // namespace game
