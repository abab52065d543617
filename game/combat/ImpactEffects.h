#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "game/combat/PooledObject.h"

namespace engine {
class MeshRenderer;
}
namespace game {

class IDamageReceiver;

// A greybox effect that grows and fades over its life (sparks, blood, blasts, smoke).
class EffectFade : public PooledObject {
public:
    float seconds = 1;
    glm::vec3 startScale{0.2f};
    glm::vec3 endScale{1};
    float startAlpha = 1;
    float endAlpha = 0;
    float holdShare = 0;  // share of the life at full size and opacity before the fade

    void OnSpawn() override;
    void Update() override;
    float age() const { return age_; }

private:
    float age_ = 0;
    std::vector<std::pair<engine::MeshRenderer*, glm::vec4>> renderers_;
};

// A bullet hole follows what it was shot into; back in the pool it lets go of it, so a
// later hole never moves with (or dies with) the object of an earlier one.
class BulletHole : public PooledObject {
public:
    void OnRecycle() override;
};

// A patch that hurts whatever this client owns while it stands inside: each client hurts its
// own character and vehicles, so every hurt is decided once.
class DamageZone : public engine::Component {
public:
    float damagePeriod = 0.5f;  // below 0.01 becomes 0.25
    float damageVal = 8;        // each period
    float radius = 2.5f;        // m, a disc on the ground
    float height = 2;           // m above it

    struct TrgTarget {
        double lastDmgTime = -10;
        engine::Ref<engine::Component> damageReciver;
    };
    std::vector<TrgTarget> targets;

    void OnEnable() override;
    void FixedUpdate() override;

private:
    void Refresh();
};

}  // namespace game
