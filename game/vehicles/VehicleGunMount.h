#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/IShootable.h"

namespace game {

class BaseWeaponScript;
class Vehicle;

// The gun fitted on a vehicle's roof, fired by its driver. The driver's client paces the
// shots and sends each as "PushBulletRPC" on the vehicle's view; every other client draws
// it from there (the vehicle's weapon relay). It fires along the vehicle's nose.
class VehicleGunMount : public engine::Component, public IShootable {
public:
    std::string gunId = "MountedMG";
    glm::vec3 mountPosition{0, 2.05f, 0.2f};
    bool turretRing = true;  // the ring a roof gun turns on; pods under a hull have none

    void Awake() override;
    // The driver's client: while the trigger is held, shots at the gun's own rate (a mount
    // has no hands and no attack clip to pace it).
    void Update() override;
    BaseWeaponScript* gun() const { return gun_.get(); }

    // What the gun asks its carrier to send: the vehicle sends it.
    void StartShoot(float holdStrength) override;
    void StopShooting() override;
    void PushBulletForRPC(glm::vec3 pos, glm::vec3 rotEuler, float timeSinceGameStart) override;

private:
    Vehicle* vehicle_ = nullptr;  // on the same object
    engine::Ref<BaseWeaponScript> gun_;
    double nextShotAt_ = 0;
};

}  // namespace game
