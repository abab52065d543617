/*
 * Works out whom an explosion hurts and deals the damage. Find gathers the colliders in the
 * sphere, folds them into one entry per target, drops the sheltered ones, then sorts and cuts the
 * list; Apply runs it and calls each receiver. The search is complete before the first Damage
 * call, so what that call changes can't alter the list, only invalidate entries in it. Nothing is
 * kept between calls.
 */
#include "game/combat/AreaDamage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/IDamageReceiver.h"
#include "net/client/NetworkView.h"

namespace game {

namespace AreaDamage {

float FallOff(float damage, float distance, float radius, float edgeDamage) {
    if (radius <= 0 || distance > radius) return 0;
    const float t = std::clamp(distance / radius, 0.0f, 1.0f);
    return damage * (1 - t * (1 - std::clamp(edgeDamage, 0.0f, 1.0f)));
}

namespace {

// What identifies one target: its network view (a character, a vehicle), else the object
// that holds the receiver.
const void* TargetKey(engine::Component& receiver, net::NetworkView* view) {
    return view ? static_cast<const void*>(view) : static_cast<const void*>(&receiver.gameObject());
}

// A collider with no receiver above it, such as a plain wall, matches no key and therefore
// shelters.
bool SameTarget(engine::Collider& a, const void* key) {
    auto* receiver = a.gameObject().GetComponentInParent<IDamageReceiver>();
    auto* component = dynamic_cast<engine::Component*>(receiver);
    if (!component) return false;
    return TargetKey(*component, a.gameObject().GetComponentInParent<net::NetworkView>()) == key;
}

}  // namespace

std::vector<AreaTarget> Find(engine::PhysicsWorld& physics, const AreaBlast& blast) {
    std::vector<AreaTarget> out;
    if (blast.radius <= 0 || blast.maxTargets <= 0) return out;
    // keys[i] identifies out[i], so both grow together and out keeps its order until the shelter
    // loop has used the keys.
    std::vector<const void*> keys;
    const auto colliders = physics.OverlapSphere(blast.center, blast.radius, blast.targetLayers,
                                                 engine::QueryTriggerInteraction::Collide);
    for (engine::Collider* collider : colliders) {
        auto* receiver = collider->gameObject().GetComponentInParent<IDamageReceiver>();
        auto* component = dynamic_cast<engine::Component*>(receiver);
        if (!component) continue;
        auto* view = collider->gameObject().GetComponentInParent<net::NetworkView>();
        if (view && blast.sparedViewId && view->viewId() == *blast.sparedViewId) continue;
        // Measured to the volume's centre, not its surface: a large volume touched only at its rim
        // can lie beyond the radius, get 0 from FallOff and be skipped by Apply.
        const glm::vec3 at = collider->transform().TransformPoint(collider->center());
        const float distance = glm::length(at - blast.center);
        const void* key = TargetKey(*component, view);
        auto same = std::find(keys.begin(), keys.end(), key);
        if (same != keys.end()) {
            AreaTarget& t = out[size_t(same - keys.begin())];
            if (distance < t.distance) t = {receiver, component, collider, t.viewId, distance, 0};
            continue;
        }
        keys.push_back(key);
        out.push_back({receiver, component, collider, view ? view->viewId() : 0, distance, 0});
    }
    // Shelter: the line from the blast to the target's nearest volume must reach that target
    // before anything else solid.
    std::vector<AreaTarget> reached;
    for (size_t i = 0; i < out.size(); ++i) {
        AreaTarget& t = out[i];
        const glm::vec3 at = t.collider->transform().TransformPoint(t.collider->center());
        // Only the nearest volume is tested. A clear line, or one that first meets the target's
        // own volumes, lets it through.
        if (auto hit = physics.Linecast(blast.center, at, blast.wallLayers); hit && hit->collider &&
                                                                               !SameTarget(*hit->collider, keys[i]))
            continue;
        t.damage = FallOff(blast.damage, t.distance, blast.radius, blast.edgeDamage);
        if (auto* view = t.collider->gameObject().GetComponentInParent<net::NetworkView>()) {
            auto* rootReceiver = view->gameObject().GetComponent<IDamageReceiver>();
            // The receiver and its weak reference change together, because Apply checks the
            // reference before using the raw pointer.
            if (auto* rootComponent = dynamic_cast<engine::Component*>(rootReceiver)) {
                t.receiver = rootReceiver;
                t.component = engine::Ref<engine::Component>(rootComponent);
            }
        }
        reached.push_back(t);
    }
    // Sorting comes after the shelter test and before the cut, so sheltered targets take no place
    // and the farthest are dropped first.
    std::stable_sort(reached.begin(), reached.end(),
                     [](const AreaTarget& a, const AreaTarget& b) { return a.distance < b.distance; });
    if (int(reached.size()) > blast.maxTargets) reached.resize(size_t(blast.maxTargets));
    return reached;
}

int Apply(engine::PhysicsWorld& physics, const AreaBlast& blast) {
    int hurt = 0;
    for (AreaTarget& t : Find(physics, blast)) {
        // A receiver destroyed by an earlier target's damage this same call is skipped.
        if (!t.component || t.damage <= 0) continue;
        t.receiver->Damage(t.damage, blast.fromWhom);
        ++hurt;
    }
    return hurt;
}

}  // namespace AreaDamage

}  // namespace game
