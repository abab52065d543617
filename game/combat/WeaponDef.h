#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/MeshRenderer.h"
#include "game/combat/GunInfo.h"
#include "game/combat/WeaponTypes.h"
#include "game/combat/ShootBtnMode.h"

namespace game {

// A sound made by the synthesiser: a preset voice shaped by a few numbers.
struct SoundRecipe {
    std::string preset;    // empty: silent
    float pitch = 1;       // × the preset's base pitch
    float seconds = 0.2f;  // length
    float volume = 1;      // 0..1
};

// A clip event: a named handler called when the clip passes `time` seconds.
struct ClipEvent {
    std::string name;  // "ShootEvent", "MeleeAttackEvent", "ShootCycleEnded", …
    float time = 0;
};

// The character's attack or reload clip for one gun: its events set the pace of fire.
struct WeaponClip {
    float seconds = 0.3f;
    std::vector<ClipEvent> events;

    int Count(const std::string& event) const {
        int n = 0;
        for (const ClipEvent& e : events) n += e.name == event;
        return n;
    }
};

// One greybox part of a gun's model, in the gun's frame (metres; z is the barrel).
struct ModelPart {
    engine::MeshShape shape = engine::MeshShape::Box;
    glm::vec3 position{0};
    glm::vec3 size{0.1f};
    glm::vec3 rotation{0};  // Euler degrees
    glm::vec4 color{0.2f, 0.2f, 0.22f, 1};
};

// Everything the gun template sets on a weapon: the data the firing code reads.
struct WeaponDef {
    std::string id;  // the catalogue id and the template name
    WeaponScript script = WeaponScript::BaseWeapon;
    WeaponClass weaponClass = WeaponClass::Gun;
    WeaponMenuCategory weaponMenuCategory = WeaponMenuCategory::Cat1;
    ShootBtnMode shootBtnMode = ShootBtnMode::ShootOnDown;
    ShootType shootType = ShootType::SingleOne;
    GunInfo gunInfo;

    bool showCrosshair = true;
    bool hasSniperMode = false;
    float sniperFov = 20;  // degrees of the scoped view
    float animIndex = 0;   // the character animator's "WeaponIndex"
    int MAX_AMMO = 50;
    int foundAmmoBonusCount = 6;
    bool isLoopSound = false;
    bool isLoopShooting = false;  // automatic: the attack clip loops while the trigger is held
    bool hasShootCycle = false;
    bool useCamTargetPoint = true;
    bool continueShootAfterReload = true;
    float attackDist = 6;      // flame thrower reach, m
    float damagePerHit = 12;   // melee
    glm::vec3 meleeBox{0.5f, 0.6f, 0.9f};  // melee attack volume, full size, in front of the gun

    std::vector<glm::vec3> muzzles;  // bullet pivots in the gun's frame, each looking along +z
    glm::vec3 holdOffset{0.25f, 1.25f, 0.35f};    // the gun in the character's frame
    // The first-person camera seat: for a hand-held gun, its offset from the character's
    // eyes (a scope's line, a shoulder weapon); for a mounted gun, the gunner's seat in the gun's frame.
    glm::vec3 fpsCameraPivot{0.0f, 0.0f, 0.0f};
    std::vector<ModelPart> model;

    WeaponClip attack;
    WeaponClip reload;
    SoundRecipe shotSound, dryFireSound, reloadSound, boltSound;

    // Shots a second while the trigger is held (automatic) or for one press.
    float ShotsPerSecond() const {
        const int shots = attack.Count("ShootEvent") + attack.Count("MeleeAttackEvent");
        return attack.seconds > 0 ? float(shots) / attack.seconds : 0;
    }
};

}  // namespace game
