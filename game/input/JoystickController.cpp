/*
 * Turns a finger or the mouse dragged from where it came down into a direction for one listener.
 * OnTouchDown anchors the drag and shows the stick, Update measures from that anchor each frame,
 * and OnTouchUp ends it. While no drag is on, Update reports zero on a touch screen and the
 * keyboard and script axes elsewhere.
 */
#include "game/input/JoystickController.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UIRoot.h"
#include "game/input/IJoystickListener.h"
#include "game/match/GameController.h"

namespace game {

void JoystickController::Awake() { touchInput = GameController::isMobile; }

void JoystickController::Start() { ShowJoystickPanel(false); }

void JoystickController::Report(glm::vec2 direction) {
    if (myInputListener) myInputListener->SetDelta(direction);
}

void JoystickController::ShowJoystickPanel(bool show) {
    if (engine::UIElement* base = joystickRect.get()) base->SetVisible(show);
}

bool JoystickController::DoesContainPoint(glm::vec2 screenPoint) const {
    const engine::UIElement* area = joystickSensitiveArea.get();
    if (!area) return false;
    return area->rect().Contains(engine::UIRoot::Of(app()).ToCanvas(screenPoint));
}

void JoystickController::OnTouchDown() {
    engine::Input& input = engine::Input::Of(app());
    if (touchInput) {
        if (fingerId != -1) return;  // a second finger does not take the stick
        // The press event does not say which finger made it, so the one that began in this frame
        // inside the area is taken. If none is found the stick stays inactive and hidden.
        for (const engine::Touch& t : input.touches())
            if (t.phase == engine::TouchPhase::Began && DoesContainPoint(t.position)) {
                touchStartPos = touchCurrentPos = t.position;
                fingerId = t.fingerId;
                isActive = true;
                break;
            }
    } else {
        isActive = true;
        touchStartPos = touchCurrentPos = input.mousePosition();
    }
    if (!isActive) return;
    ShowJoystickPanel(true);
    // The base comes to where the finger came down, the knob to its centre.
    if (engine::UIElement* base = joystickRect.get()) {
        const glm::vec2 at = engine::UIRoot::Of(app()).ToCanvas(touchStartPos);
        const engine::UIElement* parent = base->parent();
        const glm::vec2 origin = parent ? parent->rect().min() : glm::vec2(0);
        // The layout offset counts from the parent's corner, but the finger's place is in canvas
        // units, so the corner is subtracted: a finger at (300, 500) in a parent starting at (0,
        // 400) gives (300, 100).
        base->layout = engine::UILayout::At({0, 0}, at - origin, base->layout.size);
        base->layout.pivot = {0.5f, 0.5f};
    }
    pos = {0, 0};
    PlaceKnob();
}

void JoystickController::OnTouchUp() {
    fingerId = -1;
    isActive = false;
    delta = {0, 0};
    // Sent at once, so the listener does not hold the last direction until the next Update.
    Report({0, 0});
    pos = {0, 0};
    PlaceKnob();
    ShowJoystickPanel(false);
}

void JoystickController::PlaceKnob() {
    engine::UIElement* knob = joystickPoint.get();
    if (!knob) return;
    knob->layout = engine::UILayout::At({0.5f, 0.5f}, pos, knob->layout.size);
}

void JoystickController::Update() {
    engine::Input& input = engine::Input::Of(app());
    if (isActive) {
        if (touchInput) {
            // If the finger is not found, its last position stands and the direction is held until
            // OnTouchUp.
            if (const engine::Touch* t = input.FindTouch(fingerId)) touchCurrentPos = t->position;
        } else {
            touchCurrentPos = input.mousePosition();
        }
        pos = engine::UIRoot::Of(app()).ToCanvas(touchCurrentPos - touchStartPos);
        PlaceKnob();
        // Screen y grows downward; the stick's forward is up the screen.
        const glm::vec2 d{touchCurrentPos.x - touchStartPos.x, touchStartPos.y - touchCurrentPos.y};
        const float length = glm::length(d);
        // Strength is the squared length in pixels, capped at 1. A drag of 3 right and 4 up has
        // length 5 and reports (0.6, 0.8) in full; half a pixel reports a strength of 0.25. The
        // length test below avoids dividing by zero before the finger has moved.
        k = std::clamp(length * length, 0.0f, 1.0f);
        Report(length > 0 ? d / length * k : glm::vec2(0));
        return;
    }
    if (touchInput) {
        Report({0, 0});
        return;
    }
    const glm::vec2 axes{input.GetAxis("Horizontal") + scriptAxes.x, input.GetAxis("Vertical") + scriptAxes.y};
    // Each axis is limited by itself, so a key at 1 plus a script at 0.5 gives 1, and a full
    // diagonal stays (1, 1).
    delta = glm::clamp(axes, glm::vec2(-1), glm::vec2(1));
    Report(delta);
}

}  // namespace game
