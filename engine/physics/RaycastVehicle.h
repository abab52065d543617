#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class PhysicsWorld;

// One wheel of a ray-cast vehicle, in the body's frame (x right, y up, z forward).
struct VehicleWheel {
    glm::vec3 anchor{0};          // where the suspension hangs; the wheel hangs below it
    float radius = 0.35f;         // m
    float width = 0.25f;          // m, for display
    float suspensionRest = 0.3f;  // m from the anchor to the wheel's centre at rest
    bool steered = false;
    bool driven = true;
    bool handBrake = false;  // the hand brake holds this wheel
};

// How a vehicle drives; every figure is per vehicle, split over its wheels.
struct VehicleTuning {
    float engineForce = 6000;        // N at the wheels at full throttle
    float maxSpeed = 25;             // m/s: no drive beyond it, and the body is held to it
    float reverseSpeed = 6;          // m/s, the most it goes backwards
    float brakeDeceleration = 9;     // m/s² at full brake
    float handBrakeDeceleration = 7; // m/s² at full hand brake, on its wheels
    float rollingDeceleration = 0.6f;// m/s² with no throttle and no brake
    float maxSteerAngle = 35;        // degrees at standstill
    float highSpeedSteer = 0.45f;    // share of it left at max speed
    float steerSpeed = 4;            // steering input units per second
    float suspensionStiffness = 35;  // per kg of body on each wheel
    float suspensionCompression = 4.4f;
    float suspensionRelaxation = 2.3f;
    float maxSuspensionTravel = 0.3f;  // m
    float frictionSlip = 2.2f;
    float rollInfluence = 0.2f;  // 1: roll forces act at the wheels' contact; 0: at the centre
    float downforce = 2.0f;      // N per (m/s)² per tonne, from the driving assist
    float balanceStiffness = 40; // 1/s², the motorbike balance's righting
    float balanceDamping = 9;    // 1/s
    float maxLean = 30;          // degrees the balance leans a bike into a turn
    uint32_t wheelRayMask = 0xFFFFFFFFu;  // layers the wheels stand on, of those the body meets
};

// The parts of the vehicle kit that can be switched on and off on their own.
enum class VehiclePart : uint8_t {
    Motor,          // throttle drives the wheels
    Steering,       // the steered wheels turn
    Transmission,   // holding the brake at a standstill reverses
    Suspension,     // the wheels carry the body (off: it rests on its colliders)
    FlipControl,    // a vehicle on its side or roof at a standstill is put back on its wheels
    DrivingAssist,  // downforce with speed
    Balance,        // holds a two-wheeler upright, leaning into turns (off unless switched on)
    kCount,
};

// A ray-cast vehicle on the Rigidbody of its object: each wheel is a ray along the body's
// down axis from its anchor, held by a spring, driven, braked and steered, with tyre
// friction. Inputs are set each step and act at the next physics step.
//
// While the body is kinematic (a copy that follows another machine's stream) or the
// component is disabled, the kit does nothing; FollowPose moves the kinematic body.
class RaycastVehicle : public Component {
public:
    RaycastVehicle();
    ~RaycastVehicle() override;

    // Setup; changing wheels or tuning rebuilds the vehicle at the next step.
    void SetWheels(std::vector<VehicleWheel> wheels);
    const std::vector<VehicleWheel>& wheels() const { return wheels_; }
    void SetTuning(const VehicleTuning& tuning);
    const VehicleTuning& tuning() const { return tuning_; }

    // Inputs: throttle and brake 0..1, steering −1 (left) .. 1 (right), hand brake 0..1.
    void SetAccel(float accel);
    void SetBrake(float brake);
    void SetSteer(float steer);
    void SetHandBrake(float handBrake);
    float accel() const { return accel_; }
    float brake() const { return brake_; }
    float handBrake() const { return handBrake_; }
    float steerInput() const { return steer_; }  // the steering as it has turned so far, −1..1

    void SetPartEnabled(VehiclePart part, bool enabled);
    bool partEnabled(VehiclePart part) const { return parts_[size_t(part)]; }
    void SetWheelEnabled(int wheel, bool enabled);  // its suspension and tyre
    bool wheelEnabled(int wheel) const;

    // Readings.
    float speed() const;         // m/s
    float sqrSpeed() const;      // m²/s²
    float forwardSpeed() const;  // m/s along the heading, negative backwards
    bool WheelOnGround(int wheel) const;
    int WheelsOnGround() const;
    // Where the wheel is drawn: its centre and turn (steering and spin) in the world.
    glm::vec3 WheelPosition(int wheel) const;
    glm::quat WheelRotation(int wheel) const;
    float WheelTireRadius(int wheel) const;

    // A copy's kinematic body goes to the pose at the next step, pushing dynamic bodies.
    void FollowPose(glm::vec3 position, glm::quat rotation);

    Rigidbody* body() const { return body_.get(); }

    struct Kit;  // the Bullet vehicle; only the physics sources see inside

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void BeforeStep(float dt);  // inputs to the kit, and its wheels push on the body
    void AfterStep(float dt);   // speed limit, balance, flip control
    void Detach();              // the world is going
    void Drop();                // takes the Bullet vehicle out of the world
    float Wanted(float speedNow) const;

    std::unique_ptr<Kit> kit_;
    PhysicsWorld* world_ = nullptr;
    Ref<Rigidbody> body_;
    std::vector<VehicleWheel> wheels_;
    std::vector<bool> wheelOn_;
    VehicleTuning tuning_;
    std::array<bool, size_t(VehiclePart::kCount)> parts_;
    float accel_ = 0, brake_ = 0, steerWanted_ = 0, steer_ = 0, handBrake_ = 0;
    float upsideDownTime_ = 0;
};

}  // namespace engine
