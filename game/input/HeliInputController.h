#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "game/input/IJoystickListener.h"

namespace engine {
class Button;
class Panel;
}  // namespace engine

namespace game {
class HelicopterController;

// The helicopter's controls: the on-screen stick (forward tilts, sideways turns), the climb
// and descend buttons and the rockets on the touch panel; on the desktop Space climbs, C descends, W/S tilt forward and back, A/D strafe,
// Q/E turn, the left mouse button fires the rockets. Only the driver flies and fires: a
// passenger's copy is kinematic, and its shots would not go through the vehicle's owner.
class HeliInputController : public engine::Component, public IJoystickListener {
public:
    static inline engine::OneOfAKind<HeliInputController> instance;

    glm::vec2 joystickDelta{0};
    engine::Ref<HelicopterController> myHeli;
    bool keyboard = true;
    // The headless script: held stick (forward, turn) and climb.
    bool scripted = false;
    float scriptForward = 0, scriptTurn = 0, scriptLift = 0;

    void Awake() override;
    void Update() override;

    void SetDelta(glm::vec2 delta) override;
    void OnEngineUpBtnDown() { SetLift(1); }
    void OnEngineUpBtnUp() { SetLift(0); }
    void OnEngineDownBtnDown() { SetLift(-1); }
    void OnEngineDownBtnUp() { SetLift(0); }
    void ShootBtnDown();
    void ShootBtnUp();
    void StopAllActions();

private:
    void SetLift(float lift);
    void Keys(HelicopterController& heli);
    engine::Ref<engine::Panel> window_;
    engine::Ref<engine::Button> shoot_;
    bool shooting_ = false;
};

}  // namespace game
