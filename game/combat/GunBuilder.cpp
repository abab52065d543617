/*
 * Turns a WeaponDef into a gun object under the given parent in one pass: model parts, behaviour
 * script, muzzles, camera seat, then the extra pieces that certain scripts need. BuildGun drives
 * it; Child places an empty object and Part adds a mesh to one. Each extra piece is hung on the
 * gun and then handed to the script as a reference, so the script has to exist before them.
 */
#include "game/combat/GunBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/MeshRenderer.h"
#include "game/combat/CloseRangeWeapons.h"
#include "game/combat/SyncShootGuns.h"
#include "game/combat/WeaponDef.h"

namespace game {

namespace {

BaseWeaponScript* AddScript(engine::GameObject& gun, WeaponScript script) {
    switch (script) {
    case WeaponScript::BaseWeapon: return gun.AddComponent<BaseWeaponScript>();
    case WeaponScript::SniperRifle: return gun.AddComponent<SniperRifle>();
    case WeaponScript::FlameThrowerGun: return gun.AddComponent<FlameThrowerGun>();
    case WeaponScript::GrenadeGun: return gun.AddComponent<GrenadeGun>();
    case WeaponScript::ArmGrenadeLauncher: return gun.AddComponent<ArmGrenadeLauncher>();
    case WeaponScript::MiniRPG: return gun.AddComponent<MiniRPG>();
    case WeaponScript::SyncShootGun: return gun.AddComponent<SyncShootGun>();
    case WeaponScript::MissileTurretGun: return gun.AddComponent<MissileTurretGun>();
    case WeaponScript::TankGun: return gun.AddComponent<TankGun>();
    case WeaponScript::BaseMeleeWeapon: return gun.AddComponent<BaseMeleeWeapon>();
    case WeaponScript::Chainsaw: return gun.AddComponent<Chainsaw>();
    case WeaponScript::BoxingGloves: return gun.AddComponent<BoxingGloves>();
    }
    // A value outside the cases still gets the plain gun script, so BuildGun can call Setup on the
    // result without a null check.
    return gun.AddComponent<BaseWeaponScript>();
}

engine::GameObject* Child(engine::GameObject& parent, const std::string& name, glm::vec3 pos) {
    engine::GameObject* c = engine::GameObject::Create(name, &parent);
    c->transform().SetLocalPosition(pos);
    return c;
}

// Returns the renderer rather than the object, so a caller can change a draw setting on the spot,
// as the flame does with castShadows.
engine::MeshRenderer* Part(engine::GameObject& parent, const std::string& name, engine::MeshShape shape,
                           glm::vec3 pos, glm::vec3 size, glm::vec4 color, glm::vec3 euler = {0, 0, 0}) {
    engine::GameObject* p = Child(parent, name, pos);
    p->transform().SetLocalScale(size);
    p->transform().SetLocalEulerAngles(euler);
    auto* r = p->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->color = color;
    return r;
}

}  // namespace

BaseWeaponScript* BuildGun(engine::GameObject& parent, const WeaponDef& def) {
    engine::GameObject* gun = engine::GameObject::Create("Gun_" + def.id, &parent);
    // Switched off before anything is attached, and nothing below switches it on, so the gun
    // cannot show half built.
    gun->SetActive(false);
    gun->transform().SetLocalPosition(def.holdOffset);
    for (size_t i = 0; i < def.model.size(); ++i) {
        const ModelPart& m = def.model[i];
        Part(*gun, "Part" + std::to_string(i), m.shape, m.position, m.size, m.color, m.rotation);
    }
    BaseWeaponScript* w = AddScript(*gun, def.script);
    // Setup sees no muzzles or extra pieces yet: bulletPivots and the references below are filled
    // after it.
    w->Setup(def);
    for (size_t i = 0; i < def.muzzles.size(); ++i)
        w->bulletPivots.push_back(engine::Ref<engine::GameObject>(Child(*gun, "Muzzle" + std::to_string(i), def.muzzles[i])));
    // A mounted gun's gunner looks from its own frame; a hand-held gun's seat is the
    // carrier's (the weapon manager's seats, which move with the look, not the hand).
    if (IsMounted(def.script))
        w->fpsCameraPivot = engine::Ref<engine::GameObject>(Child(*gun, "FpsPivot", def.fpsCameraPivot));
    // The first muzzle serves as the barrel end for the flame, rocket and shell; a def without
    // muzzles uses a point 0.5 ahead of the gun's origin.
    const glm::vec3 tip = def.muzzles.empty() ? glm::vec3(0, 0, 0.5f) : def.muzzles.front();

    if (auto* flame = dynamic_cast<FlameThrowerGun*>(w)) {
        flame->attackDist = def.attackDist;
        // A cone of fire out to the reach: a long see-through capsule.
        engine::GameObject* fire = Child(*gun, "Flame", tip + glm::vec3(0, 0, def.attackDist / 2));
        // The 90 degree turn about x lays the capsule's y axis along the barrel. With attackDist
        // 10 the holder sits 5 ahead of the tip, and the inner capsule is scaled to 6 and moved
        // back 2, so the brighter core lies toward the muzzle.
        Part(*fire, "Outer", engine::MeshShape::Capsule, {0, 0, 0}, {0.7f, def.attackDist, 0.7f},
             {1.0f, 0.45f, 0.08f, 0.55f}, {90, 0, 0})->castShadows = false;
        Part(*fire, "Inner", engine::MeshShape::Capsule, {0, 0, -def.attackDist * 0.2f}, {0.3f, def.attackDist * 0.6f, 0.3f},
             {1.0f, 0.85f, 0.3f, 0.8f}, {90, 0, 0})->castShadows = false;
        fire->SetActive(false);
        flame->fireFlameAttack = engine::Ref<engine::GameObject>(fire);
    }
    if (auto* melee = dynamic_cast<BaseMeleeWeapon*>(w)) {
        melee->damagePerHit = def.damagePerHit;
        // Half the box depth ahead, so a meleeBox 2 deep reaches from the gun's origin to 2 in
        // front of it and not behind.
        engine::GameObject* reach = Child(*gun, "AttackCollider", {0, 0, def.meleeBox.z / 2});
        auto* box = reach->AddComponent<engine::BoxCollider>();
        box->SetSize(def.meleeBox);
        box->SetIsTrigger(true);
        reach->SetActive(false);
        melee->attackCollider = engine::Ref<engine::GameObject>(reach);
    }
    if (auto* rpg = dynamic_cast<MiniRPG*>(w)) {
        engine::GameObject* rocket = Child(*gun, "MissileInBarrel", tip);
        Part(*rocket, "Head", engine::MeshShape::Sphere, {0, 0, 0}, glm::vec3(0.1f), {0.75f, 0.15f, 0.1f, 1});
        rpg->missileInBarrel = engine::Ref<engine::GameObject>(rocket);
    }
    if (auto* arm = dynamic_cast<ArmGrenadeLauncher*>(w)) {
        engine::GameObject* shell = Child(*gun, "GrenadePlaceholder", tip);
        Part(*shell, "Shell", engine::MeshShape::Sphere, {0, 0, 0}, glm::vec3(0.08f), {0.3f, 0.38f, 0.2f, 1});
        arm->grenadeBulletPlaceholder = engine::Ref<engine::GameObject>(shell);
    }
    return w;
}

}  // namespace game
