#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/combat/WeaponTypes.h"

namespace game {

// One upgrade level of a gun. The pace of fire comes from the attack clip, so `firerate`
// and `upgradePrice` are carried for the shop only.
struct GunParams {
    float damage = 10;             // one bullet or projectile
    float damagePerSecond = 0;     // shown in the shop
    float firerate = 0;            // shown in the shop
    float accuracy = 0;           // shown in the shop
    int upgradePrice = 0;
    float autoShootAimDelay = 0;   // seconds the aim must rest on an enemy before auto-shoot fires
};

// What a gun fires and how hard. Every value is read from the first level: guns have no
// upgrades yet, so the current level is always 0.
struct GunInfo {
    BulletType bulletType = BulletType::GunBullet;
    bool showAutoShootDelaySprite = false;
    std::string myShopItem;               // id of the gun's shop record
    std::vector<GunParams> gunParams{1};  // at least one level
    glm::vec3 errorDelta{0};              // spread in degrees: pitch, yaw (z unused)
    std::string gunTitle;

    const GunParams& current() const {
        static const GunParams none;
        return gunParams.empty() ? none : gunParams.front();
    }
    float damage() const { return current().damage; }
    int currentLevel() const { return 0; }
    int maxLevel() const { return int(gunParams.size()); }
    bool isFullyUpgraded() const { return gunParams.size() == 1; }
};

}  // namespace game
