#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "game/vehicles/Vehicle.h"

namespace engine {
class Rigidbody;
}

namespace game {
class RotorSpinner;

// How the plane levels itself when the stick is left alone.
enum class EResetOrientationMethod : int32_t { AllAxis = 0, PerAxis = 1, None = 2 };

// The arcade plane: no gravity, no lift, no stall. It flies along its nose at a speed set
// by the throttle, pitches and rolls under the stick, yaws by itself when banked and levels
// itself when the stick is left alone. It rolls along the ground like anything else the
// physics holds up: a gentle touch-down is a landing, a hard one a crash.
//
// The flight step runs on the client that flies it (a free body without gravity); every
// other copy is kinematic and follows the pose stream (VehiclePoseStream).
class PlaneController : public Vehicle {
public:
    static constexpr float kSpoolUp = 5;        // throttle blend per second while above 0
    static constexpr float kSpoolDown = 0.5f;   // ... while at or below 0
    static constexpr double kPhysicsOffSeconds = 3;
    static constexpr float kCrashSpeed = 6;     // m/s into the ground (or anything) that wrecks it
    static constexpr float kRudderRate = 40;    // degrees/s of yaw at full rudder

    // ---- scene data ----
    float m_MovementSpeed = 10;       // m/s at full throttle
    float m_SprintScale = 3;
    float m_RotationSpeed = 60;       // degrees/s of pitch and roll at full stick
    float m_DodgeRollSpeed = 80, m_DodgeMovementSpeed = 100;
    float m_PitchLimit = 45, m_RollLimit = 45;
    float m_YawSensibilityOnRoll = 0.33f;  // degrees per physics step at a full bank
    glm::vec3 cameraOffset{0, 1, -6};
    EResetOrientationMethod m_ResetOrientationMethod = EResetOrientationMethod::AllAxis;
    float m_ResetAllAxisTimeToWait = 1, m_ResetPitchAxisTimeToWait = 1, m_ResetRollAxisTimeToWait = 1;
    engine::Ref<RotorSpinner> propeller;

    // ---- state ----
    engine::Ref<engine::Rigidbody> rb;
    glm::vec2 delta{0};       // the stick: x rolls, y pitches (forward pushes the nose down)
    float rudder = 0;         // −1..1, the yaw keys
    float liftForce = 0;      // the throttle target
    float bufLiftForce = 0;   // the smoothed throttle
    bool m_IsDodging = false;
    float m_ResetAllAxisTimer = 0, m_ResetPitchAxisTimer = 0, m_ResetRollAxisTimer = 0;
    bool physicsOn = false;

    PlaneController() { vehicleType = VehicleType::Plane; }

    bool IsDodging() const { return m_IsDodging; }
    void SetDelta(glm::vec2 d) { delta = glm::clamp(d, glm::vec2(-1), glm::vec2(1)); }
    void SetAccel(float force) { liftForce = force; }
    // This client flies it now: its body is free and a driver sits.
    bool Flying() const;
    float speed() const;  // m/s along the nose, from the smoothed throttle

    void Move(glm::vec3 direction, bool sprint, bool dodge, float dt);
    void AddPitch(float amount, float dt);
    void AddRoll(float amount, bool dodge, float dt);
    void ResetPitch(float dt);
    void ResetRoll(float dt);
    void ResetOrientation(float dt);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void OnPlayerSitMeRPC(int32_t playerViewId) override;
    void OnPlayerLeaveMe(CharacterMotor& player) override;
    void OnPlayerLeaveMeRPC() override;
    void OnOwnerTransfer(bool hasBecomeClone) override;
    void EnablePhysics(bool enable) override;

    // One flight step of dt seconds: the stick, the levelling, the move, the bank's yaw.
    void FlightStep(float dt);

protected:
    void RunDestruction() override;

private:
    void Stick(float dt);
    bool HitsHard(glm::vec3 velocity, float dt);
    void SettleOnGround();
    void Rotate(glm::quat worldRotation);
    uint64_t shutOff_ = 0;
    bool shutOffPending_ = false;
};

}  // namespace game
