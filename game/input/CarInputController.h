#pragma once
#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "engine/core/EventSubscriptions.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class Button;
class Panel;
}  // namespace engine

namespace game {

class CarController;

// The car's controls: the touch panel (throttle, brake, left, right, boost, horn, gun,
// leave) and, on the desktop, W/S throttle and brake, A/D steering, Space hand brake, Shift
// boost, H horn, E get in or out, F the passenger seat. Also the get-in button on foot.
// Each frame it copies its inputs into the car we drive.
class CarInputController : public engine::Component {
public:
    static constexpr float kIdleHandBrake = 0.63181f;  // with no pedal pressed

    static inline engine::OneOfAKind<CarInputController> instance;
    // The get-in and get-out buttons (and keys): the vehicle switcher answers them.
    static inline engine::AppLocal<engine::Event<>> EnterCarPressed, GetOutPressed;

    CarControlType carControlType = CarControlType::ClassicArrows;
    engine::Ref<CarController> carController;
    float accel = 0, brake = 0, steer = 0, ebrake = 0;
    bool keyboard = true;  // desktop builds: the keys drive too
    bool handBrakeHeld = false;
    // The headless script's drive command: held throttle (−1..1, negative brakes) and steering.
    bool scripted = false;
    float scriptThrottle = 0, scriptSteer = 0;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void OnAccelDown() { accel = 1; }
    void OnAccelUp() { accel = 0; }
    void OnBrakeDown() { brake = 1; }
    void OnBrakeUp() { brake = 0; }
    void OnLeftDown() { steer = -1; }
    void OnLeftUp() { steer = 0; }
    void OnRightDown() { steer = 1; }
    void OnRightUp() { steer = 0; }
    void ShootBtnDown();
    void ShootBtnUp();
    void BibikBtnDown();
    void BibikBtnUp();
    void BoostBtnDown();
    void BoostBtnUp();
    // At the match's end and when the panel goes: every input to zero, then into the car,
    // so the car stops rather than keeps the last inputs.
    void StopAllActions();

    // The panel shown now: "foot" (the get-in button only when offered), "driver", "passenger".
    const char* mode() const;

private:
    void Refresh();
    void Keys();
    engine::Ref<engine::Panel> panel_, driving_, boost_;
    engine::Ref<engine::Button> shoot_, getIn_, leave_;
    engine::EventSubscriptions events_;
};

}  // namespace game
