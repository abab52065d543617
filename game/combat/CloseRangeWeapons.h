#pragma once
#include "game/combat/BaseWeaponScript.h"

namespace engine {
class MeshRenderer;
}

namespace game {

// A stream of fire: each push burns the first thing within reach of each nozzle. Damage is
// decided on the owner's client only; every client shows the flame.
class FlameThrowerGun : public BaseWeaponScript {
public:
    float attackDist = 6;
    engine::Ref<engine::GameObject> fireFlameAttack;  // shown while burning

    void PushBullet() override;
    void StopShooting() override;
    bool Reload() override;
    bool flameShown() const;

private:
    void ShowFlame(bool show);
};

// A strike in front of the holder at each "MeleeAttackEvent": every target with a network
// view of its own (not the holder's) inside the attack volume takes `damagePerHit` once,
// on the owner's client. The volume shows while attacking.
class BaseMeleeWeapon : public BaseWeaponScript {
public:
    float damagePerHit = 12;
    engine::Ref<engine::GameObject> attackCollider;  // a child box: the reach of a strike

    void Awake() override;
    void StartShooting(float strength) override;
    void StopShooting() override;
    void PushBullet() override {}  // melee has no shots
    bool Reload() override { return false; }
    // The melee event: strike (owner only); the number of targets hurt.
    int ApplyMeleeDamage();
};

class Chainsaw : public BaseMeleeWeapon {};
class BoxingGloves : public BaseMeleeWeapon {};

}  // namespace game
