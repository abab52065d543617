/*
 * Turns touch buttons, keys, mouse or script values into throttle, stick and rudder for the plane
 * our character drives. Update looks up that plane each frame, lets go of the old one when it
 * changes, and then takes input from either the script or the keyboard path. The touch buttons act
 * on their own through press and release handlers, and whatever they set goes to the plane held in
 * myHeli, so with no plane flown they do nothing.
 */
#include "game/input/PlaneInputController.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/UIView.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/input/HeldStick.h"
#include "game/input/OurVehicle.h"
#include "game/input/VehiclePadButtons.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/PlaneController.h"

namespace game {

void PlaneInputController::Awake() {
    if (!instance.Claim(this, false)) return;
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("PlaneHud");
    engine::Panel& root = view->panel();
    root.color = {0, 0, 0, 0};
    engine::Panel* window = VehicleButtonGroup(root, "plane_flight");
    // The ids and handler names run against the captions: the "engine up" pair throttles back and
    // the "engine down" pair gives full throttle.
    auto* slower = VehiclePadButton(*window, "plane_engine_up", "Slower", {1, 1}, {-90, -230});
    auto* faster = VehiclePadButton(*window, "plane_engine_down", "Full", {1, 1}, {-90, -90});
    slower->onPress += [this] { OnEngineUpBtnDown(); };
    slower->onRelease += [this] { OnEngineUpBtnUp(); };
    faster->onPress += [this] { OnEngineDownBtnDown(); };
    faster->onRelease += [this] { OnEngineDownBtnUp(); };
    window_ = window;
    window->SetVisible(false);
}

void PlaneInputController::OnPlayerSit(bool asPassenger) {
    if (engine::Panel* w = window_.get()) w->SetVisible(!asPassenger);
}

void PlaneInputController::Update() {
    bool passenger = false;
    PlaneController* plane = OurVehicle<PlaneController>(&passenger);
    PlaneController* flown = passenger ? nullptr : plane;
    // Compared with the flown plane, not the one sat in, so moving from the pilot's to a
    // passenger's seat of the same plane counts as a change and releases the controls.
    if (myHeli.get() != flown) {
        // Has to run while myHeli still names the old plane, or that one would keep its last stick
        // and rudder. It also zeroes the script's values, so a script sets them after boarding.
        StopAllActions();
        myHeli = flown;
        if (plane) OnPlayerSit(passenger);
    }
    if (!plane)
        if (engine::Panel* w = window_.get()) w->SetVisible(false);
    if (!flown) return;
    if (scripted) {
        // A negative script throttle of any size gives the same -0.001 as the throttle-back
        // button, while a positive one is passed on as it is.
        flown->SetAccel(scriptThrottle > 0 ? scriptThrottle : (scriptThrottle < 0 ? -0.001f : 0.0f));
        // The pitch changes sign because the script raises the nose with positive values and the
        // stick lowers it with them.
        SetDelta({scriptRoll, -scriptPitch});
        flown->rudder = 0;
    } else if (keyboard) {
        Keys(*flown);
    }
}

void PlaneInputController::Keys(PlaneController& plane) {
    engine::Input& input = engine::Input::Of(app());
    using engine::KeyCode;
    if (input.GetKeyDown(KeyCode::W)) OnEngineDownBtnDown();
    if (input.GetKeyUp(KeyCode::W)) OnEngineDownBtnUp();
    if (input.GetKeyDown(KeyCode::S)) OnEngineUpBtnDown();
    if (input.GetKeyUp(KeyCode::S)) OnEngineUpBtnUp();
    auto axis = [&](KeyCode minus, KeyCode plus) { return float(input.GetKey(plus)) - float(input.GetKey(minus)); };
    glm::vec2 stick{axis(KeyCode::LeftArrow, KeyCode::RightArrow), axis(KeyCode::DownArrow, KeyCode::UpArrow)};
    if (glm::vec2 held; HeldStick(held)) {
        stick = held;
    } else if (mouseStick && stick == glm::vec2(0)) {
        // Five pixels in a frame give 0.4 and 12.5 or more give full deflection. The mouse counts
        // only while the arrows are neutral and HeldStick reports nothing.
        const glm::vec2 m = input.mouseDelta() * kMouseStick;
        stick = glm::clamp(glm::vec2(m.x, m.y), glm::vec2(-1), glm::vec2(1));
    }
    SetDelta(stick);
    plane.rudder = axis(KeyCode::A, KeyCode::D);
}

void PlaneInputController::SetDelta(glm::vec2 delta) {
    joystickDelta = delta;
    if (PlaneController* p = myHeli.get()) p->SetDelta(delta);
}

void PlaneInputController::OnEngineUpBtnDown() {
    if (PlaneController* p = myHeli.get()) p->SetAccel(-0.001f);
}
void PlaneInputController::OnEngineUpBtnUp() {
    if (PlaneController* p = myHeli.get()) p->SetAccel(0.1f);
}
void PlaneInputController::OnEngineDownBtnDown() {
    if (PlaneController* p = myHeli.get()) p->SetAccel(1);
}
void PlaneInputController::OnEngineDownBtnUp() {
    // Letting go does not cut the engine: it settles at 0.8 after full throttle, and at 0.1 after
    // throttling back.
    if (PlaneController* p = myHeli.get()) p->SetAccel(0.8f);
}

void PlaneInputController::StopAllActions() {
    if (PlaneController* p = myHeli.get()) {
        p->SetDelta({0, 0});
        p->rudder = 0;
    }
    joystickDelta = {0, 0};
    scriptThrottle = scriptRoll = scriptPitch = 0;
}

}  // namespace game
