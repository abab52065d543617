/*
 * Decides which camera drives the view: the third-person one on foot, or the one that fits our
 * vehicle. Awake finds or adds the vehicle cameras, leaves them off and subscribes to seat, button
 * and match events, which lead to PlayerMode or VehicleMode. Those two keep vehicleMode and
 * activeCamera in step with the cameras. Pressing the get-in button only asks the seat; the view
 * changes when the seat reports that we sit.
 */
#include "game/cameras/CarOrPlayerSwitcher.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "game/cameras/CarCamera.h"
#include "game/cameras/HeliCamera.h"
#include "game/cameras/HorseCamera.h"
#include "game/cameras/PlaneCamera.h"
#include "game/cameras/TPSCamera.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/input/CarInputController.h"
#include "game/match/GameController.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/HelicopterController.h"
#include "game/vehicles/HorseController.h"
#include "game/vehicles/PlaneController.h"
#include "game/vehicles/Vehicle.h"

namespace game {

void CarOrPlayerSwitcher::Awake() {
    // If the claim is refused nothing below runs, so this copy adds no cameras and no
    // subscriptions.
    if (!instance.Claim(this, false)) return;
    tpsCam = GetComponent<TPSCamera>();
    carCamera = GetComponent<CarCamera>();
    if (!carCamera) carCamera = gameObject().AddComponent<CarCamera>();
    // The cameras share this object's transform, so two of them running at once would overwrite
    // each other's pose. Each vehicle camera therefore waits disabled until VehicleMode picks it.
    carCamera->SetEnabled(false);
    heliCamera = GetComponent<HeliCamera>();
    if (!heliCamera) heliCamera = gameObject().AddComponent<HeliCamera>();
    heliCamera->SetEnabled(false);
    planeCamera = GetComponent<PlaneCamera>();
    if (!planeCamera) planeCamera = gameObject().AddComponent<PlaneCamera>();
    planeCamera->SetEnabled(false);
    horseCamera = GetComponent<HorseCamera>();
    if (!horseCamera) horseCamera = gameObject().AddComponent<HorseCamera>();
    horseCamera->SetEnabled(false);
    activeCamera = tpsCam.get();

    events_.Add(*CharacterSeat::OwnSeated, [this](CharacterSeat*, Vehicle* car, bool passenger) {
        if (car) VehicleMode(*car, passenger);
    });
    events_.Add(*CharacterSeat::OwnOnFoot, [this](CharacterSeat*) { PlayerMode(); });

    events_.Add(*CarInputController::EnterCarPressed, [this] { EnterCar(); });
    events_.Add(*CarInputController::GetOutPressed, [this] { GetOutFromCar(); });
    // This hook is assigned, not subscribed, and captures nothing: it looks the switcher up at
    // each call and does nothing when there is none.
    VehicleHooks::Get().getOutLocalDriver = [](Vehicle&) {
        if (CarOrPlayerSwitcher* s = instance.get()) s->GetOutFromCar();
    };
    // Our character's respawn and the period's end bring the view back to the character.
    events_.Add(*GameController::OurPlayerCreated, [this](engine::Ref<MatchPlayer> player) {
        auto* motor = dynamic_cast<CharacterMotor*>(player.get());
        if (!motor) return;
        // Drops the previous character's subscription, so that respawns are heard from the newest
        // character alone.
        characterEvents_.Clear();
        characterEvents_.Add(motor->health().PlayerRespawned, [this](CharacterMotor*) { OnPlayerRespawn(); },
                             &motor->health().lifeToken());
    });
    events_.Add(*GameController::MatchFinished, [this] { OnMatchFinished(); });
}

void CarOrPlayerSwitcher::OnDestroy() {
    events_.Clear();
    characterEvents_.Clear();
}

void CarOrPlayerSwitcher::EnterCar() {
    if (CharacterSeat* seat = CharacterSeat::Ours()) seat->EnterCar();
}

void CarOrPlayerSwitcher::GetOutFromCar() {
    CharacterSeat* seat = CharacterSeat::Ours();
    // A seat that still counts as in a car but has lost its vehicle leaves locally. The view goes
    // back to the character in every case, even when we were not seated.
    if (seat && seat->isInCar()) {
        if (Vehicle* car = seat->vehicle())
            seat->OnLeaveCar(*car);
        else
            seat->LeaveLocally();
    }
    PlayerMode();
}

void CarOrPlayerSwitcher::GetOutFromCarNoSync() { PlayerMode(); }
void CarOrPlayerSwitcher::OnPlayerRespawn() { PlayerMode(); }
void CarOrPlayerSwitcher::OnMatchFinished() { PlayerMode(); }

// Switches off every vehicle camera and clears its target whichever was in use, so it needs no
// knowledge of the previous mode and can run twice in a row.
void CarOrPlayerSwitcher::PlayerMode() {
    vehicleMode = false;
    if (CarCamera* c = carCamera.get()) {
        c->Disable();
        c->SetTarget(nullptr, false);
    }
    if (HeliCamera* c = heliCamera.get()) {
        c->Disable();
        c->SeTarget(nullptr);
    }
    if (PlaneCamera* c = planeCamera.get()) {
        c->Disable();
        c->SeTarget(nullptr, false);
    }
    if (HorseCamera* c = horseCamera.get()) {
        c->Disable();
        c->SeTarget(nullptr);
    }
    // Without our character the third-person camera is not turned on and activeCamera keeps its
    // value.
    if (TPSCamera* t = tpsCam.get(); t && OurCharacter()) {
        t->Enable();
        activeCamera = t;
    }
}

void CarOrPlayerSwitcher::VehicleMode(Vehicle& car, bool asPassenger) {
    auto* carController = dynamic_cast<CarController*>(&car);
    BaseCamera* own = nullptr;
    // The special kinds are tried before the car camera; a kind whose camera is missing falls
    // through to the CarController test below.
    if (auto* heli = dynamic_cast<HelicopterController*>(&car); heli && heliCamera) {
        heliCamera->Enable();
        heliCamera->SeTarget(heli);
        own = heliCamera.get();
    } else if (auto* plane = dynamic_cast<PlaneController*>(&car); plane && planeCamera) {
        planeCamera->SeTarget(plane, asPassenger);
        planeCamera->Enable();
        own = planeCamera.get();
    } else if (auto* horse = dynamic_cast<HorseController*>(&car); horse && horseCamera) {
        horseCamera->Enable();
        horseCamera->SeTarget(horse);
        own = horseCamera.get();
    }
    if (own) {
        vehicleMode = true;
        if (TPSCamera* t = tpsCam.get()) t->Disable();
        activeCamera = own;
        return;
    }
    // A vehicle with no fitting camera leaves the current view and vehicleMode unchanged.
    if (!carController) return;
    vehicleMode = true;
    if (TPSCamera* t = tpsCam.get()) t->Disable();
    if (CarCamera* c = carCamera.get()) {
        // Enable detaches the camera from its parent before SetTarget places it behind the car.
        c->Enable();
        c->SetTarget(carController, asPassenger);
        activeCamera = c;
    }
}

}  // namespace game
