/*
 * Connects the weapons to the rest of the game in two steps. InstallWeapons works on the app: it
 * registers the combat templates, extends the character templates with a PlayerWeaponManager and
 * derives the damage cap from the arsenal. AddWeaponsPool works on one world and creates the pool
 * object there.
 */
#include "game/combat/WeaponsSetup.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterTuning.h"
#include "game/character/DamageReceiver.h"
#include "game/combat/Arsenal.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/combat/WeaponsPoolManager.h"
#include "game/economy/DataModel.h"

namespace game {

PlayerWeaponManager* WeaponsOf(CharacterMotor* character) {
    // Null means either no character or a character without a weapon manager, so callers must
    // check.
    return character ? character->GetComponent<PlayerWeaponManager>() : nullptr;
}

// The DataModel must already be in the app: without it no character template is extended, and
// nothing reports that.
void InstallWeapons(engine::App& app) {
    const Arsenal& arsenal = Arsenal::Get();
    RegisterCombatTemplates(app, arsenal);
    // Every character template gets its weapons.
    if (const DataModel* dm = DataModel::instance.in(app))
        for (const std::string& id : dm->CharacterTemplateNames())
            app.templates().Extend(id, [](engine::GameObject& root) { root.AddComponent<PlayerWeaponManager>(); });
    // Hits gathered in one receiver window travel together: the cap is the worst burst.
    CharacterHealth::maxDamagePerCall.in(app) =
        arsenal.MaxDamageInWindow(DamageReceiver().damagePeriod, CharacterTuning::Get().headDamageMultiplier);
}

void AddWeaponsPool(engine::World& world) {
    engine::GameObject* pool = world.Create("WeaponsPoolManager");
    pool->AddComponent<WeaponsPoolManager>();
    // Projectiles pass through each other, so shots that cross in the air do not collide.
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get())
        physics->SetLayerCollision(CombatLayers::kProjectile, CombatLayers::kProjectile, false);
}

}  // namespace game
