/*
 * Runs one gun's firing cycle: each push either fires the planned muzzles, starts a reload or
 * dry-fires, depending on the ammunition left. A fired muzzle gets its rotation from the aim, then
 * a random error, and the pool supplies the flash and the projectile. Setup has to come before
 * Awake, which fills the magazine from the copied MAX_AMMO. Reload only marks the reload as begun;
 * ammunition returns when OnReloadFinished is called. Sounds and ammunition changes leave as
 * events.
 */
#include "game/combat/BaseWeaponScript.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/combat/FiringRules.h"
#include "game/combat/Projectiles.h"
#include "game/combat/WeaponsPoolManager.h"
#include "net/client/NetworkView.h"

namespace game {

void BaseWeaponScript::Setup(const WeaponDef& weapon) {
    // The definition is kept by pointer, so it must outlive the gun, while gunInfo and MAX_AMMO
    // are the gun's own copies.
    def = &weapon;
    gunInfo = weapon.gunInfo;
    MAX_AMMO = weapon.MAX_AMMO;
    ammo = MAX_AMMO;
}

void BaseWeaponScript::Awake() { ammo = MAX_AMMO; }

void BaseWeaponScript::OnEnable() {
    // A gun disabled in mid-reload would otherwise keep the flag, and Reload would refuse every
    // later request.
    isReloading = false;
    UpdateAmmoUI();
}

void BaseWeaponScript::OnDisable() { isShooting = false; }

bool BaseWeaponScript::isOwner() const {
    net::NetworkView* v = parentNetworkView.get();
    return v && v->isMine();
}

int32_t BaseWeaponScript::ownerViewId() const {
    net::NetworkView* v = parentNetworkView.get();
    return v ? v->viewId() : 0;
}

const std::string& BaseWeaponScript::id() const {
    // The static gives the returned reference something lasting to point to when there is no
    // definition.
    static const std::string none;
    return def ? def->id : none;
}

void BaseWeaponScript::Play(const SoundRecipe& sound) {
    if (!sound.preset.empty()) SoundPlayed->Invoke(this, &sound);
}

void BaseWeaponScript::DryFire() {
    if (def) Play(def->dryFireSound);
}

void BaseWeaponScript::StartShooting(float strength) {
    holdStrength = strength;
    // A looped shot sound starts here, once per hold; PushBullet plays the sound per push for the
    // other guns.
    if (def && def->isLoopSound && ammo > 0) Play(def->shotSound);
    isShooting = true;
}

void BaseWeaponScript::StopShooting() { isShooting = false; }

glm::vec3 BaseWeaponScript::MuzzlePosition(int muzzle) const {
    if (muzzle >= 0 && muzzle < muzzleCount())
        if (engine::GameObject* m = bulletPivots[size_t(muzzle)].get()) return m->transform().position();
    return transform().position();
}

glm::quat BaseWeaponScript::MuzzleRotation(int muzzle) const {
    if (muzzle >= 0 && muzzle < muzzleCount())
        if (engine::GameObject* m = bulletPivots[size_t(muzzle)].get()) return m->transform().rotation();
    return transform().rotation();
}

glm::quat BaseWeaponScript::GetCorrectedBulletRot(int muzzle) {
    const glm::quat own = MuzzleRotation(muzzle);
    // Other clients have no target point to trust for this gun, so there the shot follows the
    // muzzle.
    const bool aim = isOwner() && (!def || def->useCamTargetPoint) && hasTargetPoint;
    rot = aim ? FiringRules::AimRotation(MuzzlePosition(muzzle), targetPoint, own) : own;
    return rot;
}

glm::quat BaseWeaponScript::ApplyErrorDelta(glm::quat rotation) {
    engine::Random& random = app().random();
    // Two separate statements fix the order of the draws, which C++ leaves open between function
    // arguments.
    const float r1 = random.Value();
    const float r2 = random.Value();
    return FiringRules::ApplyErrorDelta(rotation, gunInfo.errorDelta, r1, r2);
}

BaseBulletScript* BaseWeaponScript::CreateBullet(int muzzle) {
    ++shotBulletsCount;
    isShooting = true;
    WeaponsPoolManager* pool = WeaponsPoolManager::instance.get();
    if (!pool) return nullptr;
    // The error is rolled once, so the flash and the projectile share the same rotation.
    const glm::quat r = ApplyErrorDelta(GetCorrectedBulletRot(muzzle));
    pool->ShowMuzzleFlash(MuzzlePosition(muzzle), r);
    BaseBulletScript* b = pool->CreateBullet(gunInfo.bulletType, MuzzlePosition(muzzle), r, ownerViewId(), isOwner());
    if (!b) return nullptr;
    currentBullet = engine::Ref<BaseBulletScript>(b);
    b->SetDamage(gunInfo.damage());
    return b;
}

void BaseWeaponScript::PushBullet() {
    // A push arriving after StopShooting must end here, since CreateBullet would set isShooting
    // again.
    if (def && def->isLoopSound && !isShooting) return;
    if (ammo == 0) {
        Reload();
        return;
    }
    if (ammo < 0) {
        DryFire();
        return;
    }
    if (def && !def->isLoopSound) Play(def->shotSound);
    // The plan is made before any bullet is created, so one value of shotBulletsCount serves the
    // whole push. A push that fires two muzzles adds 2 to that count but takes only 1 from the
    // owner's ammo.
    const auto plan = FiringRules::PlanPush(def ? def->shootType : ShootType::SingleOne, muzzleCount(),
                                            shotBulletsCount, false);
    for (int m : plan.muzzles) CreateBullet(m);
    if (isOwner()) {
        ammo -= 1;
        UpdateAmmoUI();
    }
}

bool BaseWeaponScript::Reload() {
    // Also false while a reload is running, so onReloadStarted is not called twice for one reload.
    if (ammo == MAX_AMMO || isReloading) return false;
    isReloading = true;  // the reload clip's events play its sounds
    if (isOwner() && onReloadStarted) onReloadStarted();
    return true;
}

void BaseWeaponScript::OnReloadFinished() {
    isReloading = false;
    ammo = MAX_AMMO;
    UpdateAmmoUI();
}

void BaseWeaponScript::ShootFromRPC(glm::vec3, glm::vec3, float) {}
void BaseWeaponScript::ThrowFromRPC(glm::vec3, glm::vec3, float) {}

bool BaseWeaponScript::OnFindAmmo() {
    ammo += def ? def->foundAmmoBonusCount : 6;
    UpdateAmmoUI();
    return true;
}

void BaseWeaponScript::ResetAmmoCount() {
    ammo = MAX_AMMO;
    isReloading = false;
    UpdateAmmoUI();
}

void BaseWeaponScript::UpdateAmmoUI() {
    // A change made while the gun is inactive raises nothing; OnEnable sends the current count
    // when it is shown.
    if (isOwner() && gameObject().activeInHierarchy()) AmmoChanged->Invoke(this);
}

}  // namespace game
