/*
 * Turns touch buttons, keys or a scripted command into throttle, brake, steering and hand brake,
 * and writes them into the car our character drives. Awake builds the buttons and subscribes to
 * events; after that Update finds the driven car, refreshes what is visible, reads the keys, picks
 * the input source and copies the result. The press handlers act through carController, which
 * Update keeps in step with the driver's seat. Getting in and out is only announced here, through
 * EnterCarPressed and GetOutPressed.
 */
#include "game/input/CarInputController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/input/VehiclePadButtons.h"
#include "game/match/GameController.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/VehBooster.h"

namespace game {

void CarInputController::Awake() {
    // A component that doesn't get the claim builds no panel and subscribes to nothing; the null
    // checks in Refresh cover its empty Refs.
    if (!instance.Claim(this, false)) return;
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("CarHud");
    engine::Panel& root = view->panel();
    root.color = {0, 0, 0, 0};
    panel_ = &root;

    // Foot mode: the get-in button, over the jump button's corner.
    auto* getIn = VehiclePadButton(root, "car_get_in", "Get in", {1, 1}, {-200, -480}, {160, 80});
    getIn->onClick += [] { EnterCarPressed->Invoke(); };
    getIn_ = getIn;

    // Seated: the driving buttons (drivers only), the gun, the horn, the boost and leave.
    auto* driving = VehicleButtonGroup(root, "car_driving");
    // Buttons inside this group come and go with it. Fire and Get out hang on the root instead, so
    // Refresh gives each its own condition.
    driving_ = driving;
    auto* left = VehiclePadButton(*driving, "car_left", "<", {0, 1}, {90, -90});
    auto* right = VehiclePadButton(*driving, "car_right", ">", {0, 1}, {230, -90});
    auto* gas = VehiclePadButton(*driving, "car_accel", "Gas", {1, 1}, {-90, -110}, {120, 160});
    auto* brake = VehiclePadButton(*driving, "car_brake", "Brake", {1, 1}, {-230, -90});
    auto* horn = VehiclePadButton(*driving, "car_horn", "Horn", {1, 1}, {-90, -300}, {110, 90});
    // A press sets a value that lasts until the release, because Update doesn't zero the inputs
    // between frames.
    left->onPress += [this] { OnLeftDown(); };
    left->onRelease += [this] { OnLeftUp(); };
    right->onPress += [this] { OnRightDown(); };
    right->onRelease += [this] { OnRightUp(); };
    gas->onPress += [this] { OnAccelDown(); };
    gas->onRelease += [this] { OnAccelUp(); };
    brake->onPress += [this] { OnBrakeDown(); };
    brake->onRelease += [this] { OnBrakeUp(); };
    horn->onPress += [this] { BibikBtnDown(); };
    horn->onRelease += [this] { BibikBtnUp(); };
    // Nested in the driving group, so it needs both groups visible: Refresh tests only the booster
    // for it, and the outer group keeps it from passengers.
    auto* boost = VehicleButtonGroup(*driving, "car_boost_buttons");
    auto* boostBtn = VehiclePadButton(*boost, "car_boost", "Boost", {1, 1}, {-230, -230}, {110, 90});
    boostBtn->onPress += [this] { BoostBtnDown(); };
    boostBtn->onRelease += [this] { BoostBtnUp(); };
    boost_ = boost;
    auto* shoot = VehiclePadButton(root, "car_shoot", "Fire", {1, 1}, {-370, -90});
    shoot->onPress += [this] { ShootBtnDown(); };
    shoot->onRelease += [this] { ShootBtnUp(); };
    shoot_ = shoot;
    // Top right, beside the minimap (which ends 240 px from the right edge), never under it.
    auto* leave = VehiclePadButton(root, "car_leave", "Get out", {1, 0}, {-50, 110}, {160, 70});
    leave->onClick += [] { GetOutPressed->Invoke(); };
    leave_ = leave;

    events_.Add(*GameController::MatchFinished, [this] { StopAllActions(); });
    events_.Add(*CharacterSeat::OfferChanged, [this](CharacterSeat*, bool) { Refresh(); });
    Refresh();
}

void CarInputController::OnDestroy() {
    // The handlers capture this, so they must be gone before the component is.
    events_.Clear();
}

// Having no seat object at all counts as "foot", the same as standing outside a vehicle.
const char* CarInputController::mode() const {
    CharacterSeat* seat = CharacterSeat::Ours();
    if (!seat || !seat->isInCar()) return "foot";
    return seat->sittingAsPassenger() ? "passenger" : "driver";
}

void CarInputController::Refresh() {
    CharacterSeat* seat = CharacterSeat::Ours();
    const bool seated = seat && seat->isInCar();
    const bool driver = seated && !seat->sittingAsPassenger();
    // A vehicle that isn't a CarController gives null here, which hides the driving, boost and
    // fire buttons and leaves just Get out.
    CarController* car = seated ? dynamic_cast<CarController*>(seat->vehicle()) : nullptr;
    if (engine::Button* b = getIn_.get()) b->SetVisible(!seated && seat && seat->offerShown);
    if (engine::Panel* p = driving_.get()) p->SetVisible(driver && car);
    if (engine::Panel* p = boost_.get()) p->SetVisible(car && car->booster && car->booster->maxSpeed > 0);
    if (engine::Button* b = shoot_.get()) b->SetVisible(car && car->Shootable());
    if (engine::Button* b = leave_.get()) b->SetVisible(seated);
}

void CarInputController::Update() {
    CharacterSeat* seat = CharacterSeat::Ours();
    CarController* car = nullptr;
    if (seat && seat->isInCar() && !seat->sittingAsPassenger()) car = dynamic_cast<CarController*>(seat->vehicle());
    // The stop must come before the switch: StopAllActions writes to carController, which still
    // names the car we left. The other way round, the old car would keep its last throttle and
    // steering.
    if (carController.get() != car) {
        if (carController) StopAllActions();
        carController = car;
    }
    // Both run without a car as well, since the get-in button and the E and F keys are needed on
    // foot.
    Refresh();
    Keys();
    if (!car) return;
    if (scripted) {
        // One signed throttle is split over two pedals: −0.4 gives accel 0 and brake 0.4. A script
        // overrides both keys and touch for the pedals and steering.
        accel = std::max(scriptThrottle, 0.0f);
        brake = std::max(-scriptThrottle, 0.0f);
        steer = scriptSteer;
    } else if (keyboard && car->Alive()) {
        engine::Input& input = engine::Input::Of(app());
        const float v = input.GetAxisRaw("Vertical");
        const float h = input.GetAxisRaw("Horizontal");
        // Idle keys must not overwrite a held touch button, so the axes count only when one is off
        // zero. The key-up tests catch the frame of a release: the axis may already read 0 then,
        // and without them the last throttle or steering would stick.
        if (v != 0 || h != 0 || input.GetKeyUp(engine::KeyCode::W) || input.GetKeyUp(engine::KeyCode::S) ||
            input.GetKeyUp(engine::KeyCode::A) || input.GetKeyUp(engine::KeyCode::D)) {
            accel = std::max(v, 0.0f);
            brake = std::max(-v, 0.0f);
            steer = h;
        }
    }
    // Space gives the full 1, even with a pedal down. Otherwise any pedal, say accel 0.2, releases
    // the brake to 0, and no pedal at all leaves kIdleHandBrake.
    ebrake = handBrakeHeld ? 1.0f : (accel == 0 && brake == 0 ? kIdleHandBrake : 0.0f);
    car->accel = accel;
    car->brake = brake;
    car->steer = steer;
    car->ebrake = ebrake;
}

void CarInputController::Keys() {
    if (!keyboard) return;
    engine::Input& input = engine::Input::Of(app());
    using engine::KeyCode;
    CharacterSeat* seat = CharacterSeat::Ours();
    if (!seat) return;
    // In a helicopter's driver seat E turns right: X gets out there (and anywhere).
    const bool flyingHeli = seat->isInCar() && !seat->sittingAsPassenger() && seat->vehicle() &&
                            seat->vehicle()->vehicleType == VehicleType::Heli;
    if (input.GetKeyDown(KeyCode::X) && seat->isInCar()) GetOutPressed->Invoke();
    // E works both ways: out when seated, in when a seat is offered, and nothing otherwise.
    if (input.GetKeyDown(KeyCode::E) && !flyingHeli) {
        if (seat->isInCar())
            GetOutPressed->Invoke();
        else if (seat->offerShown)
            EnterCarPressed->Invoke();
    }
    // Makes the offer itself instead of waiting for one, then enters only if the offer was really
    // shown.
    if (input.GetKeyDown(KeyCode::F) && !seat->isInCar() && seat->myCar) {
        seat->Offer(seat->myCar.get(), 1);
        if (seat->offerShown) EnterCarPressed->Invoke();
    }
    // What follows acts on the car we drive; the keys above also have to work without one.
    if (!carController) return;
    // Read as a held state each frame, so letting go of Space clears it. Update calls Keys before
    // it computes ebrake, so the press counts in the same frame. Boost and horn have separate
    // start and stop calls and go by key-down and key-up.
    handBrakeHeld = input.GetKey(KeyCode::Space);
    if (input.GetKeyDown(KeyCode::Shift)) BoostBtnDown();
    if (input.GetKeyUp(KeyCode::Shift)) BoostBtnUp();
    if (input.GetKeyDown(KeyCode::H)) BibikBtnDown();
    if (input.GetKeyUp(KeyCode::H)) BibikBtnUp();
}

// This handler and those below do nothing while carController is empty, so buttons and keys can
// call them without checking for a car.
void CarInputController::ShootBtnDown() {
    if (CarController* c = carController.get()) c->StartShoot(1);
}
void CarInputController::ShootBtnUp() {
    if (CarController* c = carController.get()) c->StopShooting();
}
void CarInputController::BibikBtnDown() {
    if (CarController* c = carController.get()) c->StartBibik();
}
void CarInputController::BibikBtnUp() {
    if (CarController* c = carController.get()) c->StopBibik();
}
void CarInputController::BoostBtnDown() {
    if (CarController* c = carController.get()) c->StartBoosting();
}
void CarInputController::BoostBtnUp() {
    if (CarController* c = carController.get()) c->StopBoosting();
}

void CarInputController::StopAllActions() {
    accel = brake = steer = 0;
    // The script's command is cleared too, or the next Update would write its throttle straight
    // back; the scripted flag itself stays as it was.
    scriptThrottle = scriptSteer = 0;
    handBrakeHeld = false;
    ebrake = kIdleHandBrake;
    // Written into the car at once, because Update may be about to switch to another car and would
    // not write to this one again.
    if (CarController* c = carController.get()) {
        c->accel = accel;
        c->brake = brake;
        c->steer = steer;
        c->ebrake = ebrake;
    }
}

}  // namespace game
