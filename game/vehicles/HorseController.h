#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/VehicleInfo.h"

namespace engine {
class CharacterController;
}

namespace game {

// A ridden horse: it walks on a capsule controller (the engine's, like the characters'), not
// a physics body, and only the client that owns it (its rider's, or the master's while
// nobody rides) moves it. Its walk is chosen on every client from how fast it moved in the
// last frame, so remote copies animate with no network parameter; HorseGait shows it.
class HorseController : public Vehicle {
public:
    static constexpr float kWalkingSpeed = 1.2f;  // m/s from which it shows the run
    static constexpr double kDieSeconds = 1.7;

    // ---- scene data ----
    CarCamParams camFollowSettings;
    float maxSpeed = 11;            // m/s at full drive input
    float maxRotationSpeed = 2.1f;  // degrees/s at full turn input

    // ---- state ----
    engine::Ref<engine::CharacterController> characterController;
    float accel = 0;  // 1 forward, −1 backward
    float steer = 0;  // −1 left, 1 right
    float currentSpeed = 0;  // squared distance of the last frame × 70
    glm::vec3 prevPos{0};
    float moveK = 0;  // the walk: 0 standing, 1 running
    bool dying = false;

    HorseController() { vehicleType = VehicleType::Horse; }

    void SetAccel(float a) { accel = glm::clamp(a, -1.0f, 1.0f); }
    void SetSteer(float s) { steer = glm::clamp(s, -1.0f, 1.0f); }
    virtual void Move(float dt);

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnPlayerLeaveMeRPC() override;

protected:
    bool SendsHpAfterDamage() const override { return true; }
    void RunDestruction() override;

private:
    float fallSpeed_ = 0;
};

}  // namespace game
