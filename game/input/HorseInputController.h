#pragma once
#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"

namespace engine {
class Panel;
}

namespace game {
class HorseController;

// The horse's controls: four buttons on the touch panel, W/S/A/D on the desktop. Rider and
// passenger alike: only the owner's copy of the horse moves, and that is the rider's.
class HorseInputController : public engine::Component {
public:
    static inline engine::OneOfAKind<HorseInputController> instance;

    engine::Ref<HorseController> horseController;
    float accel = 0, steer = 0;
    bool keyboard = true;
    bool scripted = false;
    float scriptAccel = 0, scriptSteer = 0;

    void Awake() override;
    void Update() override;

    void OnAccelDown() { accel = 1; }
    void OnAccelUp() { accel = 0; }
    void OnBrakeDown() { accel = -1; }
    void OnBrakeUp() { accel = 0; }
    void OnLeftDown() { steer = -1; }
    void OnLeftUp() { steer = 0; }
    void OnRightDown() { steer = 1; }
    void OnRightUp() { steer = 0; }

private:
    engine::Ref<engine::Panel> window_;
};

}  // namespace game
