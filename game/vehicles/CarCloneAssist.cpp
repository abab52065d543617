/*
 * Poses a car's display wheels in one of two ways: from the vehicle kit's own wheel poses, or by
 * adding up a spin angle from the speed and steering last given to SetParams. Both walk the wheels
 * in the order Wheels() gives, front ones first, and pair each with the kit wheel of the same
 * index. OnPhysicsToggle sets the resting pose and switches the wheel colliders.
 */
#include "game/vehicles/CarCloneAssist.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/SphereCollider.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/Vehicle.h"

namespace game {

void CarCloneAssist::Awake() { car = GetComponent<CarController>(); }

std::vector<engine::GameObject*> CarCloneAssist::Wheels() const {
    std::vector<engine::GameObject*> out;
    for (auto& w : FrontWheelBodies) out.push_back(w.get());
    for (auto& w : BackWheelBodies) out.push_back(w.get());
    return out;
}

void CarCloneAssist::SetParams(float newSteer, float newSpeed) {
    activeTime = kActiveSeconds;
    steer = newSteer;
    speed = newSpeed;
}

void CarCloneAssist::Update() {
    // Two seconds without SetParams freeze the wheels at their last angle, so they do not spin on
    // with a stale speed.
    activeTime -= app().time().deltaTime;
    CarController* c = car.get();
    if (activeTime < 0 || !c || c->IsMine()) return;
    const float dt = float(app().time().deltaTime);
    const std::vector<engine::GameObject*> wheels = Wheels();
    spin_.resize(wheels.size(), 0);
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i]) continue;
        const bool front = i < FrontWheelBodies.size();
        // Left and right wheels mirror each other: odd ones forward, even ones back.
        const size_t inArray = front ? i : i - FrontWheelBodies.size();
        const float sign = inArray % 2 == 1 ? 1.0f : -1.0f;
        // At speed 4 a 0.02 s frame turns a wheel by 72 degrees. fmod keeps the sign, so the even
        // wheels count down through negative angles.
        spin_[i] = std::fmod(spin_[i] + sign * speed * dt * kSpinDegrees, 360.0f);
        const glm::quat yaw = glm::angleAxis(glm::radians(front ? steer * kSteerDegrees : 0.0f), glm::vec3(0, 1, 0));
        // The spin is applied first and the yaw second, so the axle swings with the steering.
        wheels[i]->transform().SetLocalRotation(yaw * glm::angleAxis(glm::radians(spin_[i]), glm::vec3(1, 0, 0)));
    }
}

void CarCloneAssist::FollowKit() {
    CarController* c = car.get();
    engine::RaycastVehicle* kit = c ? c->vp.get() : nullptr;
    if (!kit) return;
    const std::vector<engine::GameObject*> wheels = Wheels();
    for (size_t i = 0; i < wheels.size() && i < kit->wheels().size(); ++i) {
        if (!wheels[i]) continue;
        wheels[i]->transform().SetPositionAndRotation(kit->WheelPosition(int(i)), kit->WheelRotation(int(i)));
    }
}

void CarCloneAssist::OnPhysicsToggle(bool enabled) {
    CarController* c = car.get();
    engine::RaycastVehicle* kit = c ? c->vp.get() : nullptr;
    const std::vector<engine::GameObject*> wheels = Wheels();
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i]) continue;
        engine::Transform& t = wheels[i]->transform();
        if (!enabled) {
            // Back under the anchor at the idle wheel height, upright.
            glm::vec3 p = t.localPosition();
            // Only x and z of the anchor survive; the next line replaces the height.
            if (kit && i < kit->wheels().size()) p = kit->wheels()[i].anchor;
            p.y = wheelPivotHeight;
            t.SetLocalPosition(p);
            t.SetLocalRotation(glm::quat(1, 0, 0, 0));
        }
    }
    // The wheel colliders are on exactly when the kit is not driving.
    for (auto& collider : wheelColliders)
        if (collider) collider->SetEnabled(!enabled);
}

void CarCloneAssist::StopEngineSound(bool stop) {
    CarController* c = car.get();
    if (!c) return;
    if (auto& sound = VehicleHooks::Get().engineSound) sound(*c, !stop);
}

}  // namespace game
