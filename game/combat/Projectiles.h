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
class MeshRenderer;
class Rigidbody;
}  // namespace engine
namespace game {

class IDamageReceiver;

// What every fired projectile shares: the shooter, the flight along its forward, its life.
// Only the shooter's own copy (`isOriginal`) or the client owning the shooter decides damage.
class BaseBulletScript : public PooledObject {
public:
    float speed = 300;
    float damage = 5;  // set by the firing gun
    int32_t parentViewID = 0;
    BulletType type = BulletType::GunBullet;
    bool isOriginal = false;
    float lifeTime = 2;
    uint32_t targetLayers = CombatLayers::kShotTargets;

    // The shooter's network view while it still exists.
    net::NetworkView* ParentView() const;
    const FlightLife& life() const { return life_; }

    void OnSpawn() override;
    void OnEnable() override;
    void Update() override;
    virtual void SetDamage(float val) { damage = val; }

protected:
    virtual void UpdatePosition();
    virtual void ShowBulletBoom() { OnRecycle(); }
    // Ends the flight when the life runs out; true when it did.
    bool LifeCheck(float dt);
    FlightLife life_;
};

// A gun's bullet: the hit is decided by a line test the moment its damage is set; after
// that it only draws its tracer out to the hit.
class GunBullet : public BaseBulletScript {
public:
    bool showHole = true;
    bool showBloodFX = false;
    engine::Ref<engine::Component> targetDamageReciver;  // what the line test struck
    engine::MeshRenderer* trail = nullptr;                // the tracer streak
    float trailLength = 3;

    void OnSpawn() override;
    void OnRecycle() override;
    void SetDamage(float val) override;
    void Update() override;
    void RaycastForTarget();
    bool hitSomething() const { return hit_; }
    glm::vec3 hitPoint() const { return hitPoint_; }

private:
    void PlaceTrail();
    bool hit_ = false;
    glm::vec3 hitPoint_{0};
    glm::vec3 start_{0};
};

// A rocket: flies straight and explodes on the first solid thing in its way that is not its
// shooter, hurting everything around.
class Missile : public BaseBulletScript {
public:
    float damageRadius = 5;
    float edgeDamage = 0.25f;
    int maxTargets = 10;
    uint32_t wallLayers = CombatLayers::kShelter;

    void OnSpawn() override;
    void Update() override;
    void ShowBulletBoom() override;
    void DamageInRadius();
    bool exploded() const { return exploded_; }

protected:
    void UpdatePosition() override;
    bool exploded_ = false;
    glm::vec3 lastPosition_{0};
};

// A grenade shell: a missile thrown under physics (a slight lob), exploding on contact.
class GrenadeBullet : public Missile {
public:
    engine::Rigidbody* rb = nullptr;
    void Awake() override;
    void OnSpawn() override;
    void OnRecycle() override;

protected:
    void UpdatePosition() override;
};

}  // namespace game
