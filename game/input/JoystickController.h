#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class UIElement;
}
namespace game {

class IJoystickListener;

// The floating virtual stick: a finger that comes down in the sensitive area places the
// stick there, and every frame the listener is told the direction. The stick carries
// direction only: one pixel from where the finger came down it reports full strength. On a
// desktop, while no finger holds it, it reports the keyboard axes (and what the headless
// script sets), so a half-pressed axis walks at half speed.
class JoystickController : public engine::Component {
public:
    IJoystickListener* myInputListener = nullptr;
    engine::Ref<engine::UIElement> joystickPoint;           // the knob
    engine::Ref<engine::UIElement> joystickRect;            // the visible base
    engine::Ref<engine::UIElement> joystickSensitiveArea;  // where a stick touch is taken
    glm::vec2 touchStartPos{0}, touchCurrentPos{0};         // screen pixels
    glm::vec2 delta{0};  // the axes last reported on a desktop
    bool isActive = false;
    float k = 0;         // strength 0..1
    int fingerId = -1;
    glm::vec2 pos{0};    // the finger, local to the base
    bool touchInput = false;
    glm::vec2 scriptAxes{0};  // the headless script's stick, added to the keyboard's

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnTouchDown();
    void OnTouchUp();
    void StopActions() { OnTouchUp(); }
    void ShowJoystickPanel(bool show);
    bool DoesContainPoint(glm::vec2 screenPoint) const;

private:
    void Report(glm::vec2 direction);
    void PlaceKnob();
};

}  // namespace game
