#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/combat/ProjectileDef.h"
#include "game/combat/WeaponDef.h"

namespace game {

// Every gun and projectile of the game, as authored in content/weapons/arsenal.json (format
// in content/weapons/README.md).
struct Arsenal {
    std::vector<WeaponDef> weapons;
    std::array<ProjectileDef, kBulletTypeCount> projectiles{};  // by BulletType
    int MAX_GRENADES = 3;
    int MAX_SMOKE_GRENADES = 1;
    int MAX_MOLOTOV_GRENADES = 1;
    float throwStrength = 13;  // m/s of a hand grenade
    int areaTargets = 10;      // most targets one explosion hurts

    Arsenal();  // projectile defaults for every type, no weapons

    const WeaponDef* Find(const std::string& id) const;
    const ProjectileDef& Projectile(BulletType type) const { return projectiles[size_t(type)]; }

    // The most one hit of any gun can do (a head shot included), for checking damage that
    // arrives from other clients.
    float MaxHitDamage(float headMultiplier) const;
    // The most one attacker can deal to one target in `windowSeconds` of held fire (hits
    // gathered by a damage receiver travel together): the worst gun's pushes in the window,
    // plus one, each with every muzzle hitting the head.
    float MaxDamageInWindow(float windowSeconds, float headMultiplier) const;

    // Parses a document. A bad weapon or projectile is reported and left out (a projectile
    // keeps its defaults); false when anything was reported. A document that is not JSON
    // leaves `out` untouched.
    static bool Parse(const std::string& text, Arsenal& out, std::string& error);
    static bool Load(const std::string& path, Arsenal& out, std::string& error);
    // Read once per process from the content folder; problems are logged.
    static const Arsenal& Get();
};

}  // namespace game
