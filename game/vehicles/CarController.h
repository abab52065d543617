#pragma once
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "game/vehicles/CarStreamSample.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/VehicleInfo.h"
#include "net/client/StreamObserver.h"

namespace engine {
class RaycastVehicle;
class Rigidbody;
}  // namespace engine

namespace game {
class CarCloneAssist;

// A car, a motorbike or the plane-shaped taxi. Where the car is owned, the ray-cast vehicle
// kit drives it from the driver's inputs and the car streams a compact pose about 6.7 times
// a second; everywhere else its body is kinematic and follows that stream.
class CarController : public Vehicle, public net::StreamObserver {
public:
    static constexpr double kSendSpacingSeconds = 0.15;
    static constexpr double kParkedSpacingSeconds = 1;  // an unmoved car's pose goes out this often
    static constexpr double kIdleOffSeconds = 1.8;  // an unused owner's car parks after this
    static constexpr float kIdleHandBrake = 0.8f;
    static constexpr float kRunOverSqrSpeed = 4;  // 2 m/s
    static constexpr float kRunOverDamage = 50;

    // ---- scene data ----
    CarInfo carInfo;
    CarCamParams camFollowSettings;
    std::vector<engine::Ref<engine::GameObject>> FrontWheelPivots, BackWheelPivots;
    engine::Ref<engine::GameObject> shadow;  // the ground shadow among the car's children

    // ---- state ----
    engine::Ref<engine::RaycastVehicle> vp;
    engine::Ref<CarCloneAssist> carCloneAssist;
    float accel = 0, brake = 0, steer = 0, ebrake = 0;
    double lastSendTime = -1e9;
    glm::vec3 resPos{0};
    glm::quat resRot{1, 0, 0, 0};
    bool physicsOn = false;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;  // the simulated car's display wheels follow the kit

    void OnPlayerSitMeRPC(int32_t playerViewId) override;
    void OnPlayerLeaveMeRPC() override;
    void OnOwnerTransfer(bool hasBecomeClone) override;
    void EnablePhysics(bool enable) override;
    void DisablePhysics() override;
    void JumpOnPlatform(float speed, glm::vec3 dir) override;
    void StartBoosting() override;
    void StartBoostR() override;
    void StopBoosting() override;
    void StopBoostR() override;

    void StreamWrite(net::StreamWriter& stream) override;
    void StreamRead(net::StreamReader& stream, double serverTimestamp) override;

    engine::Rigidbody* body() const;
    float speed() const;     // m/s, from the kit where it runs, else the streamed figure
    float sqrSpeed() const;  // m²/s²

protected:
    void RunDestruction() override;
    void Explode();
    void RunOverPlayers();
    virtual void AfterSitRpc() {}
    virtual void BeforeLeaveRpc() {}

    std::vector<engine::Ref<engine::GameObject>> runOver_;  // players this car has hit
    std::optional<CarStreamSample> lastSent_;
    bool parked_ = false;
};

// A motorbike: a car whose kit also keeps it upright.
class MotoController : public CarController {
public:
    MotoController() { vehicleType = VehicleType::Moto; }
};

}  // namespace game
