#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "game/cameras/BaseCamera.h"
#include "game/vehicles/VehicleInfo.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class CarController;

// The chase camera of cars, motorbikes and the taxi: it rides a looker that follows the
// car's heading and up direction with some lag, and stands behind and above it, further
// back the faster the car goes. A view input of (0, −1) swings it round to look back.
class CarCamera : public BaseCamera {
public:
    static constexpr float kBlend = 0.05f;      // of the way to the car's axes per 50 Hz step
    static constexpr float kLookBlend = 0.1f;   // of the way to the view direction per step

    CarCamParams camParams;
    float xInputAxis = 0, yInputAxis = 0;
    engine::Ref<CarController> target;
    float xInput = 0, yInput = 0;
    glm::vec3 lookDir{0, 0, 1};
    engine::Ref<engine::GameObject> lookObj;  // "Camera Looker"
    glm::vec3 forwardLook{0, 0, 1}, upLook{0, 1, 0};
    glm::vec3 targetForward{0, 0, 1}, targetUp{0, 1, 0};
    bool stayFlat = true;
    bool asPassenger = false;

    void SetTarget(CarController* car, bool passenger);
    void Enable() override;
    void Disable() override { SetEnabled(false); }
    void EnterBackViewMode() { yInputAxis = -1; }
    void OutFromBackViewMode() { yInputAxis = 1; }
    bool IsInBackViewMode() const { return yInputAxis == -1; }

    void LateUpdate() override;
    void OnDestroy() override;
    // One follow update of `dt` seconds (the factors are per 50 Hz step, scaled to dt).
    void Follow(float dt);
    // How far behind the car the camera stands at this speed.
    float Distance(float speedMetresPerSecond) const;
};

}  // namespace game
