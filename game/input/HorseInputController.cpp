/*
 * Turns buttons, keys or a script into two numbers, accel and steer, for the horse our character
 * sits on. The button handlers only store a value; Update then lets the script or the keys
 * overwrite it and passes the result to the horse once a frame. The buttons are hidden while there
 * is no horse.
 */
#include "game/input/HorseInputController.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/UIView.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/input/OurVehicle.h"
#include "game/input/VehiclePadButtons.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/HorseController.h"

namespace game {

void HorseInputController::Awake() {
    if (!instance.Claim(this, false)) return;
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("HorseHud");
    engine::Panel& root = view->panel();
    root.color = {0, 0, 0, 0};
    engine::Panel* window = VehicleButtonGroup(root, "horse_riding");
    auto* left = VehiclePadButton(*window, "horse_left", "<", {0, 1}, {90, -90});
    auto* right = VehiclePadButton(*window, "horse_right", ">", {0, 1}, {230, -90});
    auto* go = VehiclePadButton(*window, "horse_accel", "Run", {1, 1}, {-90, -110}, {110, 150});
    auto* back = VehiclePadButton(*window, "horse_brake", "Back", {1, 1}, {-230, -90});
    left->onPress += [this] { OnLeftDown(); };
    left->onRelease += [this] { OnLeftUp(); };
    right->onPress += [this] { OnRightDown(); };
    right->onRelease += [this] { OnRightUp(); };
    go->onPress += [this] { OnAccelDown(); };
    go->onRelease += [this] { OnAccelUp(); };
    back->onPress += [this] { OnBrakeDown(); };
    back->onRelease += [this] { OnBrakeUp(); };
    window_ = window;
    window->SetVisible(false);
}

void HorseInputController::Update() {
    bool passenger = false;
    HorseController* horse = OurVehicle<HorseController>(&passenger);
    if (horseController.get() != horse) {
        // A change of horse, or getting off, starts from zero: a button held across it has no
        // effect until pressed again, and script values set before it are lost.
        accel = steer = 0;
        scriptAccel = scriptSteer = 0;
        horseController = horse;
    }
    if (engine::Panel* w = window_.get()) w->SetVisible(horse != nullptr);
    if (!horse) return;
    if (scripted) {
        accel = scriptAccel;
        steer = scriptSteer;
    } else if (keyboard) {
        engine::Input& input = engine::Input::Of(app());
        using engine::KeyCode;
        auto axis = [&](KeyCode minus, KeyCode plus) { return float(input.GetKey(plus)) - float(input.GetKey(minus)); };
        const float v = axis(KeyCode::S, KeyCode::W), h = axis(KeyCode::A, KeyCode::D);
        // Keys set both values while one is held, and in the frame of a release so that the zero
        // gets through; at other times the buttons' values stand. W and D together give accel 1,
        // steer 1, and letting go of D leaves 1, 0. Without this test an idle keyboard would wipe
        // a held button every frame.
        if (v != 0 || h != 0 || input.GetKeyUp(KeyCode::W) || input.GetKeyUp(KeyCode::S) ||
            input.GetKeyUp(KeyCode::A) || input.GetKeyUp(KeyCode::D)) {
            accel = v;
            steer = h;
        }
    }
    // A passenger's inputs reach only its own copy, which its owner does not move.
    if (!passenger) {
        horse->SetAccel(accel);
        horse->SetSteer(steer);
    }
}

}  // namespace game
