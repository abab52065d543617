/*
 * Fires the guns whose shots the owner works out and every client replays. PushBulletEvent checks
 * and spends the ammo, takes the muzzle's position and rotation, and hands them to the carrier's
 * delegate. ShootFromRPC or ThrowFromRPC then builds the projectile from those values alone, so
 * any aiming error is added once, before sending. The launchers also keep a visible round in step
 * with the ammo count.
 */
#include "game/combat/SyncShootGuns.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/combat/FiringRules.h"
#include "game/combat/Grenades.h"
#include "game/combat/Projectiles.h"
#include "game/combat/WeaponsPoolManager.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {
// The delegates take Euler angles while the aim is worked out in quaternions. Both ends must use
// this same pair, or the replayed shot would point elsewhere.
glm::quat FromEuler(glm::vec3 e) { return engine::Transform::QuatFromEuler(e); }
glm::vec3 ToEuler(glm::quat q) { return engine::Transform::EulerFromQuat(q); }
}  // namespace

// ---- SyncShootGun ----

void SyncShootGun::PushBulletEvent() {
    if (!isOwner() || !shootRPCDelegate) return;
    if (ammo <= 0) {
        // Zero starts a reload, while a count below zero only dry-fires.
        if (ammo == 0) Reload(); else DryFire();
        return;
    }
    // One push sends one shot here, so only the plan's first muzzle is used, and the plan must
    // name at least one. The shots already sent are an input to that choice.
    const int muzzle = FiringRules::PlanPush(def ? def->shootType : ShootType::SingleOne, muzzleCount(),
                                             shotBulletsCount, false).muzzles.front();
    // Spent before the call, because the ammo display is refreshed in ShootFromRPC and not here.
    ammo -= 1;
    const glm::quat r = ApplyErrorDelta(GetCorrectedBulletRot(muzzle));
    shootRPCDelegate->PushBulletForRPC(MuzzlePosition(muzzle), ToEuler(r), 0);
    ++shotBulletsCount;
}

BaseBulletScript* SyncShootGun::SpawnExact(glm::vec3 pos, glm::vec3 rotEuler) {
    WeaponsPoolManager* pool = WeaponsPoolManager::instance.get();
    if (!pool) return nullptr;
    pool->ShowMuzzleFlash(pos, FromEuler(rotEuler));
    BaseBulletScript* b = pool->CreateBullet(gunInfo.bulletType, pos, FromEuler(rotEuler), ownerViewId(), isOwner());
    if (!b) return nullptr;
    currentBullet = engine::Ref<BaseBulletScript>(b);
    // Must stay after CreateBullet: for a GunBullet this call runs the line test, which needs the
    // pose, the shooter and the ownership given there.
    b->SetDamage(gunInfo.damage());
    return b;
}

void SyncShootGun::ShootFromRPC(glm::vec3 pos, glm::vec3 rotEuler, float) {
    SpawnExact(pos, rotEuler);
    // A gun with a looping sound gets no separate sound for each shot.
    if (def && !def->isLoopSound) Play(def->shotSound);
    UpdateAmmoUI();
}

// ---- GrenadeGun ----

void GrenadeGun::PushBulletEvent() {
    if (!isOwner()) return;
    if (ammo <= 0) {
        DryFire();
        return;
    }
    isShooting = true;
    if (muzzleCount() > 0 && throwRPCDelegate)
        throwRPCDelegate->ThrowBulletForRPC(MuzzlePosition(0), ToEuler(GetCorrectedBulletRot(0)), kThrowStrength);
    ammo -= 1;
    UpdateAmmoUI();
}

void GrenadeGun::Throw(glm::vec3 pos, glm::vec3 rotEuler, float strength, bool onContact) {
    if (def) Play(def->shotSound);
    WeaponsPoolManager* pool = WeaponsPoolManager::instance.get();
    if (!pool) return;
    engine::GameObject* g = pool->SpawnGrenade(pos, FromEuler(rotEuler), gunInfo.bulletType);
    if (!g) return;  // no template for that kind: nothing is thrown
    auto* grenade = g->GetComponent<BaseGrenade>();
    if (!grenade) return;
    // Everything is set before Throw launches the grenade, since a pooled one may still hold the
    // values of its last use.
    grenade->explodeOnContact = onContact;
    grenade->damage = gunInfo.damage();
    grenade->SetThrower(parentNetworkView.get());
    grenade->Throw(strength);
}

void GrenadeGun::ThrowFromRPC(glm::vec3 pos, glm::vec3 rotEuler, float strength) {
    Throw(pos, rotEuler, strength, true);
}

// ---- ArmGrenadeLauncher ----

void ArmGrenadeLauncher::ShowPlaceholder() {
    if (engine::GameObject* p = grenadeBulletPlaceholder.get()) p->SetActive(ammo > 0);
}

void ArmGrenadeLauncher::OnEnable() {
    GrenadeGun::OnEnable();
    ShowPlaceholder();
}

void ArmGrenadeLauncher::PushBulletEvent() {
    if (!isOwner()) return;
    if (ammo <= 0) {
        DryFire();
        return;
    }
    isShooting = true;
    if (throwRPCDelegate)
        throwRPCDelegate->ThrowBulletForRPC(MuzzlePosition(0), ToEuler(GetCorrectedBulletRot(0)),
                                            FiringRules::ArmLauncherSpeed(holdStrength));
    ammo -= 1;
    UpdateAmmoUI();
    // Follows the decrement on purpose: when the last grenade goes, ammo drops from 1 to 0 and the
    // placeholder disappears. StopShooting then ends the firing, so one press lobs one grenade.
    ShowPlaceholder();
    if (shootRPCDelegate) shootRPCDelegate->StopShooting();
}

void ArmGrenadeLauncher::ThrowFromRPC(glm::vec3 pos, glm::vec3 rotEuler, float strength) {
    // Passes false to leave the burst to the fuse; GrenadeGun::ThrowFromRPC would make it explode
    // on contact.
    Throw(pos, rotEuler, strength, false);
    ShowPlaceholder();
}

bool ArmGrenadeLauncher::OnFindAmmo() {
    GrenadeGun::OnFindAmmo();
    // The base call comes first, as found ammo can lift the count from zero and bring the
    // placeholder back.
    ShowPlaceholder();
    return true;
}

// ---- MiniRPG ----

void MiniRPG::ShowRocket() {
    if (engine::GameObject* m = missileInBarrel.get()) m->SetActive(ammo > 0);
}

void MiniRPG::OnEnable() {
    SyncShootGun::OnEnable();
    ShowRocket();
}

void MiniRPG::PushBulletEvent() {
    if (ammo == 0) {
        Reload();
        return;
    }
    if (!isOwner() || !shootRPCDelegate) return;
    ammo -= 1;
    isShooting = true;
    const glm::quat r = ApplyErrorDelta(GetCorrectedBulletRot(0));
    shootRPCDelegate->PushBulletForRPC(MuzzlePosition(0), ToEuler(r), 0);
    UpdateAmmoUI();
}

void MiniRPG::ShootFromRPC(glm::vec3 pos, glm::vec3 rotEuler, float timeSince) {
    SyncShootGun::ShootFromRPC(pos, rotEuler, timeSince);
    // Refreshed on the replay and not in the push, so the barrel empties as the flying rocket
    // appears.
    ShowRocket();
}

void MiniRPG::OnReloadFinished() {
    SyncShootGun::OnReloadFinished();
    ShowRocket();
}

// ---- MissileTurretGun ----

void MissileTurretGun::PushBulletEvent() {
    if (!isOwner() || !shootRPCDelegate) return;
    if (ammo <= 0) {
        if (ammo == 0) Reload(); else DryFire();
        return;
    }
    const auto plan = FiringRules::PlanPush(def ? def->shootType : ShootType::SingleOne, muzzleCount(),
                                            shotBulletsCount, true);
    // The plan is fixed before the loop, so the rising shotBulletsCount does not alter this salvo.
    // With four muzzles planned and 3 rounds left, three rockets go and the fourth pass breaks off
    // at zero.
    for (int m : plan.muzzles) {
        if (ammo <= 0) break;
        ammo -= 1;
        CreateSyncBullet(m);
    }
    UpdateAmmoUI();
}

void MissileTurretGun::CreateSyncBullet(int pivotIndex) {
    // Relies on the caller having checked shootRPCDelegate and taken the round from ammo.
    const glm::quat r = ApplyErrorDelta(GetCorrectedBulletRot(pivotIndex));
    shootRPCDelegate->PushBulletForRPC(MuzzlePosition(pivotIndex), ToEuler(r), 0);
    ++shotBulletsCount;
}

}  // namespace game
