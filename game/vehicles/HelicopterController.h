#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "game/vehicles/Vehicle.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {
class RotorSpinner;

// How the helicopter camera follows: this far behind the look point and this high above it.
struct HeliCamSetings {
    float distance = 12;
    float height = 4;
};

// The helicopter: the stick's forward axis tilts the nose and drives it along its heading,
// the sideways axis turns and banks it, the climb and descend buttons move it up and down,
// and with them released it holds its height. No rotor model: on the driver's client it
// sets its own velocity and tilt every frame from smoothed inputs; every other copy is
// kinematic and follows the pose stream (VehiclePoseStream).
class HelicopterController : public Vehicle {
public:
    static constexpr float kForwardTilt = 29;  // degrees nose down at full forward stick
    static constexpr float kBackTilt = 15;     // degrees nose up at full back stick
    static constexpr float kBank = 29;         // degrees at full sideways stick
    static constexpr float kSmoothing = 4;     // of the way to the inputs per second

    // ---- scene data ----
    engine::Ref<engine::GameObject> heliBody;  // the visible hull
    HeliCamSetings cameraSettings;
    float horizSpeed = 5;      // m/s at full stick
    float vertSpeed = 5;       // m/s at a full climb or descent
    float rotationSpeed = 100; // degrees/s at full sideways stick
    engine::Ref<engine::GameObject> camPivot, camLookPoint;
    engine::Ref<RotorSpinner> rotor;

    // ---- state ----
    engine::Ref<engine::Rigidbody> rb;
    glm::vec2 delta{0};      // the stick: x sideways, y forward
    float liftForce = 0;     // 1 climb, 0 hold, −1 descend
    float strafe = 0;        // −1..1: slide sideways, banked, without turning (the A/D keys)
    float deltaX = 0, deltaY = 0, liftForceLelp = 0, strafeLelp = 0;
    float heading = 0;       // degrees about world up

    HelicopterController() { vehicleType = VehicleType::Heli; }

    void SetDelta(glm::vec2 d) { delta = glm::clamp(d, glm::vec2(-1), glm::vec2(1)); }
    void SetLiftForce(float force) { liftForce = glm::clamp(force, -1.0f, 1.0f); }
    void SetStrafe(float s) { strafe = glm::clamp(s, -1.0f, 1.0f); }
    engine::GameObject* CamTarget() const;
    engine::GameObject* CamLookPoint() const;
    // This client flies it now: its body is free and a driver sits.
    bool Flying() const;

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnPlayerSitMeRPC(int32_t playerViewId) override;
    void OnPlayerLeaveMeRPC() override;
    void OnOwnerTransfer(bool hasBecomeClone) override;
    void EnablePhysics(bool enable) override;

    // One flight step of dt seconds (the frame's work; public for the tests).
    void FlightStep(float dt);

protected:
    void RunDestruction() override;

private:
    void Level();
};

}  // namespace game
