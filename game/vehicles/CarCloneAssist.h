#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class SphereCollider;
}  // namespace engine

namespace game {
class CarController;

// The look of a car's wheels. Where the kit runs, each display wheel sits where the kit's
// wheel is, sprung, steered and spinning; on a copy, where the kit is idle, the wheels stand
// at the wheel height and turn and spin from the streamed steering and speed.
class CarCloneAssist : public engine::Component {
public:
    static constexpr double kActiveSeconds = 2;
    static constexpr float kSteerDegrees = 32;
    static constexpr float kSpinDegrees = 900;  // per unit of streamed speed per second

    float speed = 0;  // the last streamed squared speed, 0..255
    float steer = 0;  // the last streamed steering, −1..1
    // One display wheel per wheel anchor (front ones first), each a child of the car.
    std::vector<engine::Ref<engine::GameObject>> FrontWheelBodies, BackWheelBodies;
    std::vector<engine::Ref<engine::SphereCollider>> wheelColliders;
    float wheelPivotHeight = 0;  // the wheels' height in the car's frame with the kit idle
    engine::Ref<CarController> car;
    double activeTime = kActiveSeconds;

    void Awake() override;
    void Update() override;      // a copy's wheels

    void OnPhysicsToggle(bool enabled);
    void StopEngineSound(bool stop);
    void SetParams(float steer, float speed);
    // Places the display wheels from the kit; the car calls it each frame it simulates.
    void FollowKit();

    float spinAngle(size_t wheel) const { return wheel < spin_.size() ? spin_[wheel] : 0; }

private:
    std::vector<engine::GameObject*> Wheels() const;
    std::vector<float> spin_;  // degrees each display wheel has turned
};

}  // namespace game
