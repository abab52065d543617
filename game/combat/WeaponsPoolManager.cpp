/*
 * Takes projectiles, grenades and effects from the app's object pools and gives timed objects back
 * when their life is over. Projectiles and grenades go to the caller without a timer, while
 * effects pass through ShowEffect, which takes the object, calls OnSpawn on its PooledObject and
 * adds a record to RecycleAfterList. Update walks that list at intervals and recycles what is due.
 * Awake fills the render texture holders that owners borrow and release, and Start creates pools
 * ahead of first use.
 */
#include "game/combat/WeaponsPoolManager.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPools.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene/MeshRenderer.h"
#include "game/combat/Projectiles.h"

namespace game {

namespace {

// Returns are checked at most this often: effects live for seconds, not frames.
constexpr double kRecycleCheckSeconds = 0.2;

// Looks along the flow with world up, then stands its up axis on the flow: sparks and blood
// spray out of the surface.
glm::quat AlongFlow(glm::vec3 flowDir) {
    // A direction shorter than about 0.0001 gives the identity turn, because normalizing a zero
    // vector would produce NaN values.
    if (glm::dot(flowDir, flowDir) < 1e-8f) return glm::quat(1, 0, 0, 0);
    return glm::quat(glm::vec3(0, 1, 0), glm::normalize(flowDir));  // the shortest turn of up onto the flow
}

}  // namespace

void WeaponsPoolManager::Awake() {
    instance.Set(this);
    // Holders that are already there are kept; otherwise two are made, numbered 1 and 2 for both
    // texture and material.
    if (RenderTextureHolders.empty())
        for (int i = 1; i <= kRenderTextures; ++i) RenderTextureHolders.push_back({i, i, {}});
}

void WeaponsPoolManager::Start() {
    instance.Set(this);
    for (const std::string* name :
         {&GunBulletPrefab, &MissilePrefab, &bloodParticlesPrefab, &bulletParticlesPrefab, &grenadePrefab,
          &lootBoxHitFX, &carExplosion, &carFire, &SmawMissilePrefab, &JavelineMissilePrefab,
          &blasterBulletBluePrefab, &bulletHolePrefab, &grenadeBullet, &blasterBulletBlueImpact,
          &missileExplosionPrefab, &SmokeGrenadePrefab, &smokeGrenadeExplosionPrefab, &MolotovGrenadePrefab,
          &molotovExplosionPrefab, &heavyGunBulletPrefab, &HealFX, &muzzleFlashPrefab}) {
        // An existing pool is left alone and a name without a registered template is skipped, so
        // running Start again does not create a pool twice.
        if (!app().pools().HasPool(*name) && app().templates().Has(*name)) app().pools().CreatePool(*name, 1);
    }
}

void WeaponsPoolManager::OnDestroy() { instance.Release(this); }

void WeaponsPoolManager::Update() {
    const double now = app().time().time;
    if (now - lastCheckTime < kRecycleCheckSeconds) return;
    lastCheckTime = now;
    RecycleDue(now);
}

void WeaponsPoolManager::RecycleDue(double now) {
    // Walking from the back means an erase shifts only records that were already visited, so none
    // is skipped.
    for (size_t i = RecycleAfterList.size(); i-- > 0;) {
        RecycleRecord& r = RecycleAfterList[i];
        // A record must be strictly older than its life: a 1 second effect made at 10.0 stays at
        // 11.0 and goes at the next check after that.
        if (!(r.lifeTime < now - r.createdTime)) continue;
        // The reference is copied out before the erase, which would leave r referring to another
        // record or to none.
        engine::Ref<engine::GameObject> object = r.object;
        RecycleAfterList.erase(RecycleAfterList.begin() + long(i));
        if (engine::GameObject* o = object.get()) {
            // A PooledObject is recycled through its own OnRecycle. A plain object goes back to
            // its pool, and one that the pool does not accept is switched off instead.
            if (auto* pooled = o->GetComponent<PooledObject>()) {
                pooled->OnRecycle();
            } else if (!app().pools().Return(o)) {
                o->SetActive(false);
            }
        }
    }
}

const std::string& WeaponsPoolManager::BulletTemplate(BulletType type) const {
    // The function returns a reference, so the empty result needs storage that outlives the call.
    static const std::string none;
    switch (type) {
    case BulletType::GunBullet: return GunBulletPrefab;
    case BulletType::Missile: return MissilePrefab;
    case BulletType::GrenadeBullet: return grenadeBullet;
    case BulletType::BlasterBulletBlue: return blasterBulletBluePrefab;
    case BulletType::SmawMissile: return SmawMissilePrefab;
    case BulletType::JavelineMissile: return JavelineMissilePrefab;
    case BulletType::SniperBullet: return SniperBulletBluePrefab;
    case BulletType::HeavyGunBullet: return heavyGunBulletPrefab;
    case BulletType::HeliBigMissile: return HeliBigMissilePrefab;
    case BulletType::Grenade:
    case BulletType::SmokeGrenade:
    case BulletType::Molotov: return none;
    }
    return none;
}

engine::GameObject* WeaponsPoolManager::Take(const std::string& templateName, glm::vec3 position,
                                             glm::quat rotation) {
    if (templateName.empty()) return nullptr;
    return app().pools().Take(templateName, position, rotation);
}

BaseBulletScript* WeaponsPoolManager::CreateBullet(BulletType type, glm::vec3 position, glm::quat rotation,
                                                   int32_t parentViewID, bool isOriginal) {
    engine::GameObject* object = Take(BulletTemplate(type), position, rotation);
    if (!object) {
        engine::LogWarning("No projectile template for " + std::string(ToString(type)));
        return nullptr;
    }
    auto* bullet = object->GetComponent<BaseBulletScript>();
    if (!bullet) {
        // The object has already been taken, so it goes back to the pool before the failure is
        // reported.
        app().pools().Return(object);
        engine::LogWarning("Template " + BulletTemplate(type) + " carries no projectile");
        return nullptr;
    }
    // These are set before OnSpawn so that the projectile starts with its own shooter, not with
    // values left from an earlier use of the pooled object.
    bullet->parentViewID = parentViewID;
    bullet->isOriginal = isOriginal;
    bullet->OnSpawn();
    return bullet;
}

// Makes no record on the timed list, so the grenade's return to its pool is not arranged here.
engine::GameObject* WeaponsPoolManager::SpawnGrenade(glm::vec3 position, glm::quat rotation, BulletType grenadeType) {
    const std::string* name = nullptr;
    if (grenadeType == BulletType::Grenade) name = &grenadePrefab;
    if (grenadeType == BulletType::SmokeGrenade) name = &SmokeGrenadePrefab;
    if (grenadeType == BulletType::Molotov) name = &MolotovGrenadePrefab;
    if (!name) return nullptr;
    engine::GameObject* object = Take(*name, position, rotation);
    if (object)
        if (auto* pooled = object->GetComponent<PooledObject>()) pooled->OnSpawn();
    return object;
}

float WeaponsPoolManager::HitEffectSeconds(BulletType type) {
    switch (type) {
    case BulletType::GunBullet:
    case BulletType::SniperBullet:
    case BulletType::HeavyGunBullet: return 1;
    case BulletType::SmokeGrenade: return 4.2f;
    case BulletType::Molotov: return 7.2f;
    // Covers Grenade, GrenadeBullet, BlasterBulletBlue and the missile kinds.
    default: return 2.7f;
    }
}

// When the pool gives nothing the result is null and no record is made. Otherwise use the pointer
// only until the record falls due, since the pooled object may then serve another effect.
engine::GameObject* WeaponsPoolManager::ShowEffect(const std::string& templateName, glm::vec3 position,
                                                   glm::quat rotation, float lifeSeconds) {
    engine::GameObject* fx = Take(templateName, position, rotation);
    if (!fx) return nullptr;
    if (auto* pooled = fx->GetComponent<PooledObject>()) pooled->OnSpawn();
    RecycleAfter(fx, lifeSeconds);
    return fx;
}

// Bullet sparks are turned to the flow direction; the other impact effects appear unrotated, so
// flowDir does not matter for them.
void WeaponsPoolManager::ShowBulletHitFX(glm::vec3 position, glm::vec3 flowDir, BulletType bulletType) {
    const glm::quat none(1, 0, 0, 0);
    const float life = HitEffectSeconds(bulletType);
    switch (bulletType) {
    case BulletType::GunBullet:
    case BulletType::SniperBullet:
    case BulletType::HeavyGunBullet: ShowEffect(bulletParticlesPrefab, position, AlongFlow(flowDir), life); break;
    case BulletType::Grenade:
    case BulletType::GrenadeBullet: ShowEffect(grenadeExplosion, position, none, life); break;
    case BulletType::BlasterBulletBlue: ShowEffect(blasterBulletBlueImpact, position, none, life); break;
    case BulletType::SmokeGrenade: ShowEffect(smokeGrenadeExplosionPrefab, position, none, life); break;
    case BulletType::Molotov: ShowEffect(molotovExplosionPrefab, position, none, life); break;
    case BulletType::Missile:
    case BulletType::SmawMissile:
    case BulletType::JavelineMissile:
    case BulletType::HeliBigMissile: ShowEffect(missileExplosionPrefab, position, none, life); break;
    }
}

void WeaponsPoolManager::ShowBloodParticles(glm::vec3 position, glm::vec3 flowDir) {
    ShowEffect(bloodParticlesPrefab, position, AlongFlow(flowDir), 1);
}

void WeaponsPoolManager::ShowMuzzleFlash(glm::vec3 position, glm::quat rotation) {
    // This life is shorter than the 0.2 second check interval, so the flash waits for a check to
    // end it: made at 10.00 with checks at 10.05 and 10.25, it is recycled at 10.25.
    ShowEffect(muzzleFlashPrefab, position, rotation, 0.1f);
}

void WeaponsPoolManager::ShowBulletHole(const engine::RaycastHit& hit) {
    // A hole sits just off the surface so it does not flicker with it.
    engine::GameObject* hole = ShowEffect(bulletHolePrefab, hit.point + hit.normal * 0.005f, AlongFlow(hit.normal), 1.5f);
    if (!hole || !hit.gameObject) return;
    // A hit counts as static only when it has no rigidbody and StaticGeometry is found on the
    // object or above it. On anything else the hole becomes a child of the hit object, so that it
    // moves along with it.
    const bool isStatic = !hit.rigidbody && hit.gameObject->GetComponentInParent<engine::StaticGeometry>();
    if (!isStatic) hole->transform().SetParent(&hit.gameObject->transform(), true);
}

void WeaponsPoolManager::RecycleAfter(engine::GameObject* object, float seconds) {
    if (!object) return;
    // The Ref lets a record outlast its object: if the object is destroyed first, the record is
    // simply dropped when due. Nothing looks for an earlier record, so a second call for the same
    // object adds another.
    RecycleAfterList.push_back({engine::Ref<engine::GameObject>(object), app().time().time, seconds});
}

WeaponsPoolManager::RenderTextureHolder* WeaponsPoolManager::GetRenderTexture(engine::GameObject* owner) {
    for (RenderTextureHolder& h : RenderTextureHolders) {
        // An owner that already has a holder is given a further one if it asks again. The returned
        // pointer leads into the vector, so it is valid only while RenderTextureHolders is not
        // resized.
        if (h.owner) continue;
        h.owner = engine::Ref<engine::GameObject>(owner);
        return &h;
    }
    return nullptr;
}

void WeaponsPoolManager::ReleaseRenderTexture(const engine::GameObject* owner) {
    // A null owner releases nothing; without that test it would match the holders that are already
    // free.
    for (RenderTextureHolder& h : RenderTextureHolders)
        if (owner && h.owner.get() == owner) h.owner = {};
}

}  // namespace game
