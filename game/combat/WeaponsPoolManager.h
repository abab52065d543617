#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "game/combat/WeaponTypes.h"

namespace game {

class BaseBulletScript;

// The one-per-scene owner of the pools of projectiles and impact effects, and of the timed
// list that returns effects to their pools.
class WeaponsPoolManager : public engine::Component {
public:
    static inline engine::OneOfAKind<WeaponsPoolManager> instance;

    // Template names (registered by RegisterCombatTemplates).
    std::string MissilePrefab = "Weapons/Missile";
    std::string SmawMissilePrefab = "Weapons/SmawMissile";
    std::string JavelineMissilePrefab = "Weapons/JavelineMissile";
    std::string GunBulletPrefab = "Weapons/GunBullet";
    std::string grenadePrefab = "Weapons/Grenade";
    std::string SmokeGrenadePrefab = "Weapons/SmokeGrenade";
    std::string MolotovGrenadePrefab = "Weapons/MolotovGrenade";
    std::string grenadeBullet = "Weapons/GrenadeBullet";
    std::string blasterBulletBluePrefab = "Weapons/BlasterBulletBlue";
    std::string SniperBulletBluePrefab = "Weapons/SniperBullet";
    std::string heavyGunBulletPrefab = "Weapons/HeavyGunBullet";
    std::string HeliBigMissilePrefab = "Weapons/HeliBigMissile";
    std::string lootBoxHitFX = "Effects/LootBoxHit";
    std::string bulletHolePrefab = "Effects/BulletHole";
    std::string bloodParticlesPrefab = "Effects/Blood";
    std::string bulletParticlesPrefab = "Effects/BulletSparks";
    std::string blasterBulletBlueImpact = "Effects/BlasterImpact";
    std::string missileExplosionPrefab = "Effects/MissileExplosion";
    std::string smokeGrenadeExplosionPrefab = "Effects/SmokeCloud";
    std::string molotovExplosionPrefab = "Effects/MolotovFire";
    std::string carFire = "Effects/CarFire";
    std::string carExplosion = "Effects/CarExplosion";
    std::string grenadeExplosion = "Effects/GrenadeExplosion";
    std::string floorTriggerPrefab = "Effects/FloorTrigger";
    std::string HealFX = "Effects/Heal";
    std::string muzzleFlashPrefab = "Effects/MuzzleFlash";

    struct RecycleRecord {
        engine::Ref<engine::GameObject> object;  // reads as empty once destroyed with its scene
        double createdTime = 0;
        float lifeTime = 0;
    };
    std::vector<RecycleRecord> RecycleAfterList;
    double lastCheckTime = -1e9;

    // A render target handed to one owner at a time (the tracking station's screen); a
    // holder whose owner is gone is free again.
    struct RenderTextureHolder {
        int renderTexture = 0;
        int material = 0;
        engine::Ref<engine::GameObject> owner;
    };
    std::vector<RenderTextureHolder> RenderTextureHolders;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The template of a fired projectile; empty for the hand-grenade kinds and unknown values.
    const std::string& BulletTemplate(BulletType type) const;
    // A projectile from its pool, told its shooter and whether it is the shooter's copy; null
    // (with a log line) when there is no template for the type.
    BaseBulletScript* CreateBullet(BulletType type, glm::vec3 position, glm::quat rotation, int32_t parentViewID,
                                   bool isOriginal);
    BaseBulletScript* Shoot(BulletType type, glm::vec3 position, glm::quat rotation, int32_t parentViewID,
                            bool isOriginal) {
        return CreateBullet(type, position, rotation, parentViewID, isOriginal);
    }
    // A hand grenade of that kind, spawned and not yet thrown; null for any other type.
    engine::GameObject* SpawnGrenade(glm::vec3 position, glm::quat rotation, BulletType grenadeType);

    void ShowBulletHitFX(glm::vec3 position, glm::vec3 flowDir, BulletType bulletType);
    void ShowBloodParticles(glm::vec3 position, glm::vec3 flowDir);
    void ShowMuzzleFlash(glm::vec3 position, glm::quat rotation);
    void ShowBulletHole(const engine::RaycastHit& hit);
    // An effect by template name, on the timed list.
    engine::GameObject* ShowEffect(const std::string& templateName, glm::vec3 position, glm::quat rotation,
                                   float lifeSeconds);
    void RecycleAfter(engine::GameObject* object, float seconds);
    // The first free holder, now held by `owner`; null when all are taken.
    RenderTextureHolder* GetRenderTexture(engine::GameObject* owner);
    // Every holder `owner` holds is free again.
    void ReleaseRenderTexture(const engine::GameObject* owner);
    static constexpr int kRenderTextures = 2;  // the screens that can show a live picture at once

    // How long each impact effect stays, and how it is turned (the table of the pools).
    static float HitEffectSeconds(BulletType type);

private:
    void RecycleDue(double now);
    engine::GameObject* Take(const std::string& templateName, glm::vec3 position, glm::quat rotation);
};

}  // namespace game
