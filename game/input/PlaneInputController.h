#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "game/input/IJoystickListener.h"

namespace engine {
class Panel;
}

namespace game {
class PlaneController;

// The plane's controls: the on-screen stick and the two engine buttons on the touch panel
// (the lower one is full throttle, the upper throttles back); on the desktop W/S do the same, the arrows or the
// mouse are the stick (up pushes the nose down, as a real stick), A/D the rudder. Only the
// driver flies; a passenger sees no flight buttons.
class PlaneInputController : public engine::Component, public IJoystickListener {
public:
    static inline engine::OneOfAKind<PlaneInputController> instance;
    static constexpr float kMouseStick = 0.08f;  // stick per pixel of mouse movement in a frame

    glm::vec2 joystickDelta{0};
    engine::Ref<PlaneController> myHeli;  // the plane being flown
    bool keyboard = true;
    bool mouseStick = true;
    // The headless script: held throttle (−1..1: below 0 throttles back), roll and pitch
    // (pitch above 0 raises the nose).
    bool scripted = false;
    float scriptThrottle = 0, scriptRoll = 0, scriptPitch = 0;

    void Awake() override;
    void Update() override;

    void OnPlayerSit(bool asPassenger);
    void SetDelta(glm::vec2 delta) override;
    void OnEngineUpBtnDown();
    void OnEngineUpBtnUp();
    void OnEngineDownBtnDown();
    void OnEngineDownBtnUp();
    void StopAllActions();

private:
    void Keys(PlaneController& plane);
    engine::Ref<engine::Panel> window_;
};

}  // namespace game
