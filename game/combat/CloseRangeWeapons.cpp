/*
 * Holds the short-range attacks: a flame that casts a ray from each muzzle on every push, and a
 * melee blow that tests a box volume once per call. Both deal damage directly to receivers, only
 * on the owner's client, and skip the owner's own view. The flame object and the melee volume are
 * switched on and off along with the shooting state.
 */
#include "game/combat/CloseRangeWeapons.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/IDamageReceiver.h"
#include "game/combat/CombatLayers.h"
#include "net/client/NetworkView.h"

namespace game {

// ---- FlameThrowerGun ----

bool FlameThrowerGun::flameShown() const {
    engine::GameObject* f = fireFlameAttack.get();
    return f && f->activeSelf();
}

void FlameThrowerGun::ShowFlame(bool show) {
    if (engine::GameObject* f = fireFlameAttack.get()) f->SetActive(show);
}

void FlameThrowerGun::PushBullet() {
    // Without this check a late push would show the flame again after StopShooting had hidden it.
    if (def && def->isLoopSound && !isShooting) return;
    if (ammo == 0) {
        // The virtual call reaches this class's Reload, which also hides the flame.
        Reload();
        return;
    }
    if (ammo < 0) {
        DryFire();
        ShowFlame(false);
        return;
    }
    // Every client shows the flame; the rays and the ammunition below are the owner's alone.
    ShowFlame(true);
    if (isOwner()) {
        if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get()) {
            const int32_t self = ownerViewId();
            // Each muzzle deals its own damage, so two muzzles on one target hurt it twice, yet
            // the push costs one round.
            for (int m = 0; m < muzzleCount(); ++m) {
                const glm::vec3 from = MuzzlePosition(m);
                const glm::vec3 dir = MuzzleRotation(m) * glm::vec3(0, 0, 1);
                for (const engine::RaycastHit& hit :
                     physics->RaycastAll(from, dir, attackDist, CombatLayers::kShotTargets,
                                         engine::QueryTriggerInteraction::Collide)) {
                    auto* view = hit.gameObject ? hit.gameObject->GetComponentInParent<net::NetworkView>() : nullptr;
                    if (view && view->viewId() == self) continue;  // our own body
                    if (auto* r = hit.gameObject ? hit.gameObject->GetComponentInParent<IDamageReceiver>() : nullptr)
                        r->Damage(gunInfo.damage(), self);
                    // The first hit outside our own body ends the ray even when it has no
                    // receiver, so a wall shields whatever is behind it.
                    break;
                }
            }
        }
        ammo -= 1;
        UpdateAmmoUI();
    }
}

void FlameThrowerGun::StopShooting() {
    BaseWeaponScript::StopShooting();
    ShowFlame(false);
}

bool FlameThrowerGun::Reload() {
    ShowFlame(false);
    return BaseWeaponScript::Reload();
}

// ---- BaseMeleeWeapon ----

void BaseMeleeWeapon::Awake() {
    BaseWeaponScript::Awake();
    // The volume stays off until StartShooting switches it on.
    if (engine::GameObject* c = attackCollider.get()) c->SetActive(false);
}

void BaseMeleeWeapon::StartShooting(float strength) {
    BaseWeaponScript::StartShooting(strength);
    if (engine::GameObject* c = attackCollider.get()) c->SetActive(true);
}

void BaseMeleeWeapon::StopShooting() {
    BaseWeaponScript::StopShooting();
    if (engine::GameObject* c = attackCollider.get()) c->SetActive(false);
}

// Returns how many targets were hurt; 0 also covers a copy on another client, a missing volume or
// no physics world. The swing sound plays before the last two are checked, so a miss is heard too.
int BaseMeleeWeapon::ApplyMeleeDamage() {
    if (!isOwner()) return 0;
    if (def) Play(def->shotSound);
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    engine::GameObject* volume = attackCollider.get();
    if (!physics || !volume) return 0;
    auto* box = volume->GetComponent<engine::BoxCollider>();
    // OverlapBox takes half extents: a box of size (1, 2, 1) gives (0.5, 1, 0.5). Without a box
    // collider a unit cube around the volume's origin is used.
    const glm::vec3 half = box ? box->size() * 0.5f : glm::vec3(0.5f);
    const glm::vec3 center = volume->transform().TransformPoint(box ? box->center() : glm::vec3(0));
    const int32_t self = ownerViewId();
    std::vector<net::NetworkView*> struck;
    int hurt = 0;
    for (engine::Collider* c : physics->OverlapBox(center, half, volume->transform().rotation(), engine::kAllLayers,
                                                   engine::QueryTriggerInteraction::Ignore)) {
        // Only what carries its own view: a character or a vehicle, never a wall.
        auto* view = c->gameObject().GetComponent<net::NetworkView>();
        auto* receiver = c->gameObject().GetComponent<IDamageReceiver>();
        if (!view || !receiver || view->viewId() == self) continue;
        // An object with several colliders turns up once for each, and the list of struck views
        // keeps one blow from hurting it repeatedly.
        if (std::find(struck.begin(), struck.end(), view) != struck.end()) continue;
        struck.push_back(view);
        receiver->Damage(damagePerHit, self);
        ++hurt;
    }
    return hurt;
}

}  // namespace game
