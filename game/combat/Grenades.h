#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/LayerMatrix.h"
#include "game/combat/BulletFlight.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/PooledObject.h"
#include "game/combat/WeaponTypes.h"

namespace net {
class NetworkView;
}
namespace engine {
class Rigidbody;
}

namespace game {

// A thrown grenade: flies under physics, explodes when its fuse burns down, at once on
// touching a character, or on any contact when `explodeOnContact` (grenade-gun shells,
// molotovs). Damage is decided by the client that owns the thrower.
class BaseGrenade : public PooledObject {
public:
    bool explodeOnContact = false;
    float damageRadius = 5;
    float edgeDamage = 0.2f;
    float damage = 40;
    float lifeTime = 2.6f;  // the fuse
    int maxTargets = 10;
    uint32_t wallLayers = CombatLayers::kShelter;
    BulletType type = BulletType::Grenade;
    engine::Ref<net::NetworkView> parentNetworkView;
    int32_t parentViewId = -1;  // kept: the thrower's view may be gone by the explosion
    engine::Rigidbody* rb = nullptr;
    float radius = 0.08f;

    void Awake() override;
    void OnEnable() override;
    void OnSpawn() override;
    void OnRecycle() override;
    void FixedUpdate() override;
    void Update() override;

    void SetThrower(net::NetworkView* view);
    virtual void Throw(float strength);
    virtual void Explode();
    void DamageInRadius();
    bool exploded() const { return exploded_; }
    const Fuse& fuse() const { return fuse_; }

protected:
    bool Touching(bool& touchedPlayer) const;
    Fuse fuse_;
    bool exploded_ = false;
    double thrownAt_ = 0;
};

// Hand grenades (the three kinds) and the shells of grenade guns: armed each time they are
// handed out; the explosion shows its effect (smoke, fire) and does the area damage.
class ArmGrenade : public BaseGrenade {
public:
    void Explode() override;
};

}  // namespace game
