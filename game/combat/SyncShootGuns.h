#pragma once
#include "game/combat/BaseWeaponScript.h"

namespace game {

// Guns whose every shot goes to all clients as an exact position and rotation
// ("PushBulletRPC" through the carrier), so every client sees the same rocket or shell.
class SyncShootGun : public BaseWeaponScript {
public:
    void PushBullet() override { PushBulletEvent(); }
    virtual void PushBulletEvent();
    void ShootFromRPC(glm::vec3 pos, glm::vec3 rotEuler, float timeSince) override;

protected:
    BaseBulletScript* SpawnExact(glm::vec3 pos, glm::vec3 rotEuler);
};

// Fires grenades that burst on contact, thrown hard ("ThrowBulletRPC" at 40 m/s).
class GrenadeGun : public SyncShootGun {
public:
    static constexpr float kThrowStrength = 40;
    void PushBulletEvent() override;
    void ThrowFromRPC(glm::vec3 pos, glm::vec3 rotEuler, float strength) override;

protected:
    void Throw(glm::vec3 pos, glm::vec3 rotEuler, float strength, bool onContact);
};

// The arm launcher: hold to charge, release to lob a fused grenade at 5..13 m/s.
class ArmGrenadeLauncher : public GrenadeGun {
public:
    engine::Ref<engine::GameObject> grenadeBulletPlaceholder;
    void OnEnable() override;
    void PushBulletEvent() override;
    void ThrowFromRPC(glm::vec3 pos, glm::vec3 rotEuler, float strength) override;
    bool OnFindAmmo() override;

private:
    void ShowPlaceholder();
};

// The rocket launcher: one rocket, aimed at the weapon manager's target point.
class MiniRPG : public SyncShootGun {
public:
    engine::Ref<engine::GameObject> missileInBarrel;
    void OnEnable() override;
    void PushBulletEvent() override;
    void ShootFromRPC(glm::vec3 pos, glm::vec3 rotEuler, float timeSince) override;
    void OnReloadFinished() override;

private:
    void ShowRocket();
};

// A mounted launcher; `AllAtOne` fires (and spends) one rocket per muzzle.
class MissileTurretGun : public SyncShootGun {
public:
    void PushBulletEvent() override;
    virtual void CreateSyncBullet(int pivotIndex);
};

class TankGun : public MissileTurretGun {};

}  // namespace game
