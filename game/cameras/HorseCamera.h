#pragma once
#include "engine/core/Ref.h"
#include "game/cameras/BaseCamera.h"
#include "game/vehicles/VehicleInfo.h"

namespace game {
class HorseController;

// The horse's view: behind the horse at the settings' distance, swinging round with its
// heading, rising and sinking with it, at the settings' fixed pitch.
class HorseCamera : public BaseCamera {
public:
    engine::Ref<HorseController> target;
    CarCamParams camFollowSettings;
    float initNearDistance = 8;
    float distance = 8, wantedDistance = 8;
    float rotationDamping = 7;
    float distanceDamping = 2;
    float deltaTime = 0;

    void Start() override;
    void SeTarget(HorseController* horse);
    void Enable() override;
    void Disable() override { SetEnabled(false); }
    void LateUpdate() override;
    void Follow(float s);
};

}  // namespace game
