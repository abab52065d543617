#pragma once
#include <glm/glm.hpp>

#include "game/combat/WeaponTypes.h"

namespace game {

// The tuning of one projectile template, by bullet type.
struct ProjectileDef {
    BulletType type = BulletType::GunBullet;
    float speed = 300;       // m/s along the forward (thrown kinds take the throw's speed)
    float lifeTime = 2;      // s before it is returned unspent (gun bullets: the tracer's flight)
    float damage = 40;       // thrown grenades only; fired projectiles take the gun's damage
    float damageRadius = 0;  // m; 0: no area damage
    float edgeDamage = 1;    // share of the damage taken at the edge of the radius (1: no fall-off)
    float fuseSeconds = 0;   // thrown kinds: the explosion after the throw
    bool explodeOnContact = false;
    glm::vec3 size{0.1f};    // greybox body (missiles, grenades)
    glm::vec4 color{0.3f, 0.3f, 0.3f, 1};
    // Gun bullets: the streak drawn along the flight.
    float tracerLength = 0;
    float tracerWidth = 0.03f;
    glm::vec4 tracerColor{1, 0.85f, 0.45f, 0.9f};
    // Smoke grenades: the cloud.
    float cloudRadius = 0;
    float cloudSeconds = 0;
    // Molotovs: the burning patch that hurts whoever stands in it.
    float zoneRadius = 0;
    float zoneSeconds = 0;
    float zoneDamage = 0;  // each period
    float zonePeriod = 0.5f;

    bool thrown() const { return IsHandGrenade(type); }
};

}  // namespace game
