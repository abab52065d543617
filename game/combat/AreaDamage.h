#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/LayerMatrix.h"
#include "game/combat/CombatLayers.h"

namespace engine {
class Collider;
class Component;
class PhysicsWorld;
}  // namespace engine
namespace game {

class IDamageReceiver;

// One explosion's damage: everything with a damage receiver inside the radius, once per
// target (a character is one target however many of its volumes the sphere touches), less
// towards the edge, and nothing behind a wall.
struct AreaBlast {
    glm::vec3 center{0};
    float radius = 5;
    float damage = 40;      // at the centre
    float edgeDamage = 1;   // share of `damage` at the radius (1: the same everywhere)
    int32_t fromWhom = -1;  // the shooter's view id, −1 for none
    std::optional<int32_t> sparedViewId;  // a missile spares its own shooter
    int maxTargets = 10;
    uint32_t targetLayers = engine::kAllLayers;
    uint32_t wallLayers = CombatLayers::kShelter;  // what shelters a target from the blast
};

struct AreaTarget {
    // The target's root receiver when it has one (no body-part multiplier: a blast is not a
    // head shot), else the receiver of its nearest volume. Valid until the frame ends.
    IDamageReceiver* receiver = nullptr;
    engine::Ref<engine::Component> component;  // the receiver, held weakly
    engine::Collider* collider = nullptr;      // the nearest of the target's volumes
    int32_t viewId = 0;                        // the target's network view, 0 without one
    float distance = 0;
    float damage = 0;
};

namespace AreaDamage {

// damage × the share for `distance`: 1 at the centre falling linearly to edgeDamage at the
// radius; 0 beyond it.
float FallOff(float damage, float distance, float radius, float edgeDamage);

// The targets the blast reaches, nearest first, at most maxTargets.
std::vector<AreaTarget> Find(engine::PhysicsWorld& physics, const AreaBlast& blast);
// Find, then each target's receiver takes its damage from `fromWhom`; the number hurt.
int Apply(engine::PhysicsWorld& physics, const AreaBlast& blast);

}  // namespace AreaDamage

}  // namespace game
