/*
 * Puts a gun on a vehicle and wires the two together in both directions. Calls from the gun reach
 * this component as its delegate and are passed to the vehicle's relay; the vehicle reaches the
 * gun through the gunController callbacks set in Awake. Update paces the shots while the trigger
 * is held, on the owner's client only.
 */
#include "game/vehicles/VehicleGunMount.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"
#include "game/combat/Arsenal.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/GunBuilder.h"
#include "game/vehicles/Vehicle.h"
#include "net/client/NetworkView.h"

namespace game {

void VehicleGunMount::Awake() {
    vehicle_ = GetComponent<Vehicle>();
    const WeaponDef* def = Arsenal::Get().Find(gunId);
    if (!vehicle_ || !def) {
        app().log().Error("vehicle gun mount: no vehicle or no gun \"" + gunId + "\"");
        // Leaving here keeps gunController unset, so the base Shootable() stays false, and Update
        // finds no gun.
        return;
    }
    engine::GameObject* mount = app().world().Create("GunMount", &gameObject());
    mount->transform().SetLocalPosition(mountPosition);
    if (turretRing) {
        // A ring the gun turns on, so the roof reads as armed.
        engine::GameObject* ring = app().world().Create("Ring", mount);
        ring->transform().SetLocalPosition({0, -0.12f, 0});
        ring->transform().SetLocalScale({0.6f, 0.12f, 0.6f});
        auto* r = ring->AddComponent<engine::MeshRenderer>();
        r->shape = engine::MeshShape::Cylinder;
        r->color = {0.15f, 0.16f, 0.15f, 1};
    }
    BaseWeaponScript* gun = BuildGun(*mount, *def);
    gun->parentNetworkView = engine::Ref<net::NetworkView>(GetComponent<net::NetworkView>());
    gun->shootRPCDelegate = this;
    // Comes after the view and delegate are set, so whatever activation starts already finds both
    // links.
    gun->gameObject().SetActive(true);
    gun_ = gun;
    // The callbacks capture this reference rather than `this`, so they do not depend on the mount
    // component, and they do nothing once it yields null.
    engine::Ref<BaseWeaponScript> held = gun_;
    vehicle_->gunController.startShooting = [held](float strength) {
        if (BaseWeaponScript* g = held.get()) g->StartShooting(strength);
    };
    vehicle_->gunController.stopShooting = [held] {
        if (BaseWeaponScript* g = held.get()) g->StopShooting();
    };
    vehicle_->gunController.shootFromRpc = [held](glm::vec3 pos, glm::vec3 rot, float t) {
        // The owner is skipped because it already fired this shot itself through Update.
        if (BaseWeaponScript* g = held.get(); g && !g->isOwner()) g->ShootFromRPC(pos, rot, t);
    };
}

void VehicleGunMount::Update() {
    BaseWeaponScript* gun = gun_.get();
    if (!gun || !gun->isShooting || !gun->isOwner() || gun->ammo <= 0) return;
    const double now = app().time().timeSinceLevelLoad;
    if (now < nextShotAt_) return;
    const float rate = gun->def ? gun->def->ShotsPerSecond() : 0;
    // Without a definition or a positive rate the gap is 0.1 seconds, which also avoids dividing
    // by zero. The gap counts from this frame and at most one bullet leaves per frame, so a late
    // frame is not made up for. Releasing the trigger does not reset it, so quick tapping cannot
    // beat the rate.
    nextShotAt_ = now + (rate > 0 ? 1.0 / rate : 0.1);
    gun->PushBullet();
}

void VehicleGunMount::StartShoot(float holdStrength) {
    if (vehicle_) vehicle_->StartShoot(holdStrength);
}

void VehicleGunMount::StopShooting() {
    if (vehicle_) vehicle_->StopShooting();
}

void VehicleGunMount::PushBulletForRPC(glm::vec3 pos, glm::vec3 rotEuler, float timeSinceGameStart) {
    if (vehicle_) vehicle_->PushBulletForRPC(pos, rotEuler, timeSinceGameStart);
}

}  // namespace game
