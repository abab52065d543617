/*
 * Steers the helicopter our character drives, from touch buttons, keys or a script. Each Update
 * looks that helicopter up, lets go of the former one when it changes, shows or hides the buttons,
 * then feeds in the script or the keys. Keys send turn, tilt and strafe every frame, but lift only
 * while a lift key is held or just released, so a held touch button keeps its effect between
 * frames. A passenger counts as having no helicopter here.
 */
#include "game/input/HeliInputController.h"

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
#include "game/vehicles/HelicopterController.h"

namespace game {

void HeliInputController::Awake() {
    if (!instance.Claim(this, false)) return;
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("HeliHud");
    engine::Panel& root = view->panel();
    root.color = {0, 0, 0, 0};
    engine::Panel* window = VehicleButtonGroup(root, "heli_flight");
    auto* up = VehiclePadButton(*window, "heli_up", "Up", {1, 1}, {-90, -230});
    auto* down = VehiclePadButton(*window, "heli_down", "Down", {1, 1}, {-90, -90});
    up->onPress += [this] { OnEngineUpBtnDown(); };
    up->onRelease += [this] { OnEngineUpBtnUp(); };
    down->onPress += [this] { OnEngineDownBtnDown(); };
    down->onRelease += [this] { OnEngineDownBtnUp(); };
    window_ = window;
    auto* shoot = VehiclePadButton(root, "heli_shoot", "Rockets", {1, 1}, {-230, -90});
    shoot->onPress += [this] { ShootBtnDown(); };
    shoot->onRelease += [this] { ShootBtnUp(); };
    shoot_ = shoot;
    // Both start hidden. Update shows the window to the driver, and the rockets button only if
    // that helicopter can shoot, which is why the button hangs on the root and not in the window.
    window->SetVisible(false);
    shoot->SetVisible(false);
}

void HeliInputController::Update() {
    bool passenger = false;
    HelicopterController* heli = OurVehicle<HelicopterController>(&passenger);
    HelicopterController* flown = passenger ? nullptr : heli;
    if (myHeli.get() != flown) {
        // Must come before myHeli changes: it zeroes the controls and stops the fire on the
        // helicopter being left. It also clears the script's values, so a script has to set them
        // after the change.
        StopAllActions();
        myHeli = flown;
    }
    if (engine::Panel* w = window_.get()) w->SetVisible(flown != nullptr);
    if (engine::Button* b = shoot_.get()) b->SetVisible(flown && flown->Shootable());
    if (!flown) return;
    if (scripted) {
        SetDelta({scriptTurn, scriptForward});
        flown->SetLiftForce(scriptLift);
        flown->SetStrafe(0);
    } else if (keyboard) {
        Keys(*flown);
    }
}

void HeliInputController::Keys(HelicopterController& heli) {
    engine::Input& input = engine::Input::Of(app());
    using engine::KeyCode;
    auto axis = [&](KeyCode minus, KeyCode plus) { return float(input.GetKey(plus)) - float(input.GetKey(minus)); };
    const float lift = axis(KeyCode::C, KeyCode::Space);
    // With no lift key in use nothing is sent, or a zero would cancel a held climb button. The
    // release must send once: letting go of Space gives 0, or -1 if C is still down.
    if (lift != 0 || input.GetKeyUp(KeyCode::Space) || input.GetKeyUp(KeyCode::C)) SetLift(lift);
    glm::vec2 stick{axis(KeyCode::Q, KeyCode::E), axis(KeyCode::S, KeyCode::W)};
    // A held on-screen stick replaces both key axes, turn and tilt; strafe stays on the keys.
    if (glm::vec2 held; HeldStick(held)) stick = held;
    SetDelta(stick);
    heli.SetStrafe(axis(KeyCode::A, KeyCode::D));
    if (input.GetMouseButtonDown(0)) ShootBtnDown();
    if (input.GetMouseButtonUp(0)) ShootBtnUp();
}

void HeliInputController::SetDelta(glm::vec2 delta) {
    joystickDelta = delta;
    if (HelicopterController* h = myHeli.get()) h->SetDelta(delta);
}

void HeliInputController::SetLift(float lift) {
    if (HelicopterController* h = myHeli.get()) h->SetLiftForce(lift);
}

void HeliInputController::ShootBtnDown() {
    HelicopterController* h = myHeli.get();
    // Mouse and button share shooting_, so a second press during fire does not start it again, and
    // a release without a start stops nothing.
    if (!h || !h->Shootable() || shooting_) return;
    shooting_ = true;
    h->StartShoot(1);
}

void HeliInputController::ShootBtnUp() {
    HelicopterController* h = myHeli.get();
    if (!h || !shooting_) return;
    shooting_ = false;
    h->StopShooting();
}

void HeliInputController::StopAllActions() {
    if (HelicopterController* h = myHeli.get()) {
        h->SetDelta({0, 0});
        h->SetLiftForce(0);
        h->SetStrafe(0);
        if (shooting_) h->StopShooting();
    }
    shooting_ = false;
    joystickDelta = {0, 0};
    scriptForward = scriptTurn = scriptLift = 0;
}

}  // namespace game
