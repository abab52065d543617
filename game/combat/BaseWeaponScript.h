#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/combat/GunInfo.h"
#include "game/combat/IShootable.h"
#include "game/combat/ShootBtnMode.h"
#include "game/combat/WeaponDef.h"
#include "game/combat/WeaponTypes.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

class BaseBulletScript;

// A gun in a hand or on a mount, on every client of the room. Pushes come from the attack
// clip's "ShootEvent" on every client; each client draws every shot from its own view of the
// shooter, and only the shooter's own client decides hits (its projectiles are the originals).
// Only the owner's ammunition counts down: other clients learn of reloads through "ReloadR".
class BaseWeaponScript : public engine::Component {
public:
    const WeaponDef* def = nullptr;  // the template's data; set before the object starts
    GunInfo gunInfo;
    std::vector<engine::Ref<engine::GameObject>> bulletPivots;  // muzzles, each firing along its forward
    engine::Ref<engine::GameObject> fpsCameraPivot;
    engine::Ref<net::NetworkView> parentNetworkView;  // the carrier's view
    IShootable* shootRPCDelegate = nullptr;            // the carrier (valid while the gun is its child)
    IIShootableThrowable* throwRPCDelegate = nullptr;
    std::function<void()> onReloadStarted;  // the owner's carrier tells the room ("ReloadR")

    int MAX_AMMO = 50;
    int ammo = 50;
    bool isShooting = false;
    bool isReloading = false;
    int shotBulletsCount = 0;
    double shootStartTime = 0;
    float holdStrength = 0;
    glm::quat rot{1, 0, 0, 0};
    engine::Ref<BaseBulletScript> currentBullet;
    glm::vec3 targetPoint{0};  // the carrier's aim (its camera's target point)
    bool hasTargetPoint = false;

    // Raised on the carrier's client for its own gun: the ammunition to show, "{0}/{1}".
    static inline engine::AppLocal<engine::Event<const BaseWeaponScript*>> AmmoChanged;
    // Dry fire, shots, reloads: what the gun would play (the sound layer listens).
    static inline engine::AppLocal<engine::Event<const BaseWeaponScript*, const SoundRecipe*>> SoundPlayed;

    void Setup(const WeaponDef& weapon);  // copies the template's values
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool isOwner() const;  // the carrier's view is this client's
    int32_t ownerViewId() const;
    const std::string& id() const;
    ShootBtnMode shootBtnMode() const { return def ? def->shootBtnMode : ShootBtnMode::ShootOnDown; }
    bool isAutomatic() const { return def && def->isLoopShooting; }
    bool hasShootCycle() const { return def && def->hasShootCycle; }
    bool continueAfterReload() const { return !def || def->continueShootAfterReload; }

    virtual void StartShooting(float strength);
    virtual void StopShooting();
    virtual void PushBullet();
    virtual bool Reload();  // false when full (nothing to do)
    virtual void OnReloadFinished();
    virtual void ShootFromRPC(glm::vec3 pos, glm::vec3 rotEuler, float timeSince);
    virtual void ThrowFromRPC(glm::vec3 pos, glm::vec3 rotEuler, float strength);
    virtual bool OnFindAmmo();
    void ResetAmmoCount();
    void OnReload() { StopShooting(); }

    // The shot's rotation from a muzzle: at the target point on the owner, else along it.
    glm::quat GetCorrectedBulletRot(int muzzle);
    glm::quat ApplyErrorDelta(glm::quat rotation);
    glm::vec3 MuzzlePosition(int muzzle) const;
    glm::quat MuzzleRotation(int muzzle) const;
    int muzzleCount() const { return int(bulletPivots.size()); }
    void UpdateAmmoUI();
    // The reload clip's "PlayReloadSound" and "PlayBoltSound".
    void PlayReloadSound() { if (def) Play(def->reloadSound); }
    void PlayBoltSound() { if (def) Play(def->boltSound); }

protected:
    // One projectile from a muzzle; its damage is set at once (a gun bullet's hit test).
    BaseBulletScript* CreateBullet(int muzzle);
    void Play(const SoundRecipe& sound);
    void DryFire();
};

// A rifle with a scope (`hasSniperMode`); it fires like the base weapon.
class SniperRifle : public BaseWeaponScript {};

}  // namespace game
