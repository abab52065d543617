#pragma once
#include "engine/core/Ref.h"
#include "game/cameras/BaseCamera.h"
#include "game/vehicles/HelicopterController.h"

namespace engine {
class GameObject;
}

namespace game {

// The helicopter's chase view: it swings round behind the helicopter's look point with the
// heading and rises and sinks with it, both damped, and always looks at it.
class HeliCamera : public BaseCamera {
public:
    HeliCamSetings curSettings;
    engine::Ref<engine::GameObject> target;  // the helicopter's look point
    float rotationDamping = 3;
    float heightDamping = 2;
    bool asPassenger = false;

    void SeTarget(HelicopterController* heli);
    void Enable() override;
    void Disable() override { SetEnabled(false); }
    void LateUpdate() override;
    // One follow update of dt seconds.
    void Follow(float dt);
};

}  // namespace game
