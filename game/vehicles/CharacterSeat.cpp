/*
 * Moves a character into and out of vehicle seats and holds it on the seat in between. A sensor
 * trigger leads to an offer, EnterCar checks it and either asks the vehicle for the driver's seat
 * or claims a passenger's, and a call to all clients ends in Sit, which does the actual change.
 * Every way out ends in OnLeaveCarRPC, reached by a network call or directly through LeaveLocally.
 * SeatState says whether the character is seated; the anchor and the vehicle subscription are set
 * on sitting down and dropped on leaving.
 */
#include "game/vehicles/CharacterSeat.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/character/CharacterAnimation.h"
#include "game/character/CharacterBlobShadow.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterInputController.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/character/PlayerClothingManager.h"
#include "game/character/SeatState.h"
#include "game/economy/DataModel.h"
#include "game/match/GameController.h"
#include "game/vehicles/SeatAnchor.h"
#include "game/vehicles/Vehicle.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

bool IsSensor(const std::string& tag) {
    return tag == "CarSensTrigger" || tag == "MotoSensTrigger" || tag == "HeliSensTrigger" ||
           tag == "HorseSensTrigger" || tag == "PlaneSensTrigger";
}

constexpr float kStepOutHeight = 2;  // m above the seat

}  // namespace

bool CharacterSeat::isInCar() const { return state_ && state_->isInCar; }
bool CharacterSeat::sittingAsPassenger() const { return state_ && state_->sittingAsPassenger; }
// myCar may also hold a vehicle that is merely on offer, so it is handed out only while the
// character is seated.
Vehicle* CharacterSeat::vehicle() const { return isInCar() ? myCar.get() : nullptr; }
CharacterSeat* CharacterSeat::Of(CharacterMotor& motor) { return motor.GetComponent<CharacterSeat>(); }

CharacterSeat* CharacterSeat::Ours() {
    CharacterMotor* self = OurCharacter();
    return self ? Of(*self) : nullptr;
}

Vehicle* CharacterSeat::FindVehicle(int32_t viewId) const {
    auto* session = app().GetSystem<net::NetSession>();
    net::NetworkView* v = session ? session->FindView(viewId) : nullptr;
    // Null covers three cases: no session, an unknown id, and a view whose object is not a
    // vehicle.
    return v ? v->GetComponent<Vehicle>() : nullptr;
}

void CharacterSeat::Awake() {
    motor_ = GetComponent<CharacterMotor>();
    state_ = GetComponent<SeatState>();
    // Added when missing, so the seat code below can use state_ without testing it.
    if (!state_) state_ = gameObject().AddComponent<SeatState>();
    auto* view = GetComponentInParent<net::NetworkView>();
    // Without a network view none of the handlers or events below are hooked up, the one for death
    // included.
    if (!view) return;
    // Seat calls come only from the character's own client.
    view->OnRpc("OnEnterCarRPC", net::Sender::Owner, [this](int32_t id, uint8_t passenger) { OnEnterCarRPC(id, passenger); });
    view->OnRpc("SitAsPassengerR", net::Sender::Owner, [this](int32_t id) { SitAsPassengerR(id); });
    view->OnRpc("OnLeaveCarRPC", net::Sender::Owner, [this](int32_t id, uint8_t passenger) { OnLeaveCarRPC(id, passenger); });
    // A late joiner's copy takes the seat the snapshot names.
    events_.Add(state_->SeatedOnArrival, [this](int32_t vehicleViewId, bool passenger) {
        // Goes through the same handlers as live calls, so a late joiner's copy passes the same
        // checks in Sit.
        if (passenger)
            SitAsPassengerR(vehicleViewId);
        else
            OnEnterCarRPC(vehicleViewId, 0);
    }, &state_->lifeToken());
    if (!motor_) return;
    // Death in a seat puts the character on foot on every client, without a call.
    events_.Add(motor_->health().PlayerCrashed, [this](CharacterMotor*) { LeaveLocally(); },
                &motor_->health().lifeToken());
    // Our own character gets out at a period's end.
    events_.Add(*GameController::MatchFinished, [this] {
        // Only the owner of the character acts on the event; the other clients hear of it through
        // the call that LeaveCar sends.
        if (motor_ && motor_->isMine()) LeaveCar();
    });
}

void CharacterSeat::OnDestroy() {
    events_.Clear();
    carEvents_.Clear();
    // The anchor is freed only if it still names this character, since another may have taken the
    // seat.
    if (SeatAnchor* a = anchor_.get(); a && a->occupant.get() == &gameObject()) a->occupant.reset();
}

// ---- the offer ----------------------------------------------------------------------------

void CharacterSeat::OnTriggerEnter(engine::Collider& other) {
    // Only our own living character on foot gets an offer; copies of other players that cross a
    // sensor are ignored.
    if (!motor_ || !motor_->isMine() || !motor_->IsAlive() || isInCar() || !IsSensor(other.gameObject().tag())) return;
    if (Vehicle* car = other.GetComponentInParent<Vehicle>()) Offer(car);
}

void CharacterSeat::OnTriggerExit(engine::Collider& other) {
    if (motor_ && motor_->isMine() && IsSensor(other.gameObject().tag())) ShowOffer(false);
}

void CharacterSeat::Offer(Vehicle* car, int asPassenger) {
    if (!car || !car->Alive()) return;
    // A negative value means choose here: the driver's seat first, then a passenger's, and no
    // offer if both are taken. An explicit 0 or 1 is taken as given and only checked in EnterCar.
    if (asPassenger < 0) {
        if (car->AreFreeForMainDriverSitting())
            asPassenger = 0;
        else if (car->FreeForPassengerSit())
            asPassenger = 1;
        else
            return;
    }
    myCar = car;
    offeredPassenger_ = asPassenger;
    ShowOffer(true);
}

void CharacterSeat::ShowOffer(bool show) {
    // Repeated calls with the same value stop here, so listeners hear changes only.
    if (offerShown == show) return;
    offerShown = show;
    OfferChanged->Invoke(this, show);
}

// ---- our own character --------------------------------------------------------------------

bool CharacterSeat::EnterCar() {
    Vehicle* car = myCar.get();
    // entering_ blocks a second request while the vehicle's answer to the first is still pending.
    if (!car || !car->Alive() || isInCar() || entering_) {
        ShowOffer(false);
        return false;
    }
    // The offer's kind stands, even if the driver's seat has come free meanwhile.
    const bool passenger = offeredPassenger_ == 1;
    // The seat may have been taken since the offer was shown, so it is checked again.
    if (!passenger && !car->AreFreeForMainDriverSitting()) {
        app().log().Debug("Vehicle is not free for sit");
        ShowOffer(false);
        return false;
    }
    if (passenger && !car->FreeForPassengerSit()) {
        app().log().Debug("Vehicle is not free for passenger sit");
        ShowOffer(false);
        return false;
    }
    OnEnterCar(*car);
    // True means the attempt was started, not that the character sits. A refusal of the driver's
    // seat comes later, in the callback of OnEnterCar.
    return true;
}

void CharacterSeat::OnEnterCar(Vehicle& car) {
    auto* view = GetComponentInParent<net::NetworkView>();
    if (!view) return;
    const int32_t carId = car.viewId();
    if (offeredPassenger_ == 1) {
        // Only the id is noted here; isInCar stays false until Sit runs.
        state_->mySittingCarViewId = carId;
        view->Rpc("SitAsPassengerR", net::RpcTarget::All, carId);
        return;
    }
    // The driver's seat is the vehicle's: its owner hands it over only while it is free.
    entering_ = true;
    // The answer may arrive after the character or the vehicle is gone, so the callback holds Refs
    // and tests both before use.
    engine::Ref<CharacterSeat> self(this);
    engine::Ref<Vehicle> target(&car);
    car.RequestDriverSeat([self, target, carId](bool granted) {
        CharacterSeat* me = self.get();
        if (!me) return;
        me->entering_ = false;
        Vehicle* v = target.get();
        // A grant alone is not enough: during the wait the seat may have been filled, or this
        // character seated elsewhere.
        if (!granted || !v || !v->AreFreeForMainDriverSitting() || me->isInCar()) {
            me->app().log().Debug("Vehicle is not free for sit");
            me->ShowOffer(false);
            return;
        }
        auto* view = me->GetComponentInParent<net::NetworkView>();
        me->state_->mySittingCarViewId = carId;
        if (view) view->Rpc("OnEnterCarRPC", net::RpcTarget::All, carId, uint8_t(0));
    });
}

void CharacterSeat::OnLeaveCar(Vehicle& car) {
    auto* view = GetComponentInParent<net::NetworkView>();
    // The state does not change here; the character counts as seated until OnLeaveCarRPC runs.
    if (view && isInCar())
        view->Rpc("OnLeaveCarRPC", net::RpcTarget::All, car.viewId(), uint8_t(sittingAsPassenger() ? 1 : 0));
}

void CharacterSeat::LeaveCar() {
    // With the vehicle gone there is no id to send, so the character is put on foot on this client
    // alone.
    if (Vehicle* car = myCar.get(); car && isInCar()) OnLeaveCar(*car);
    else if (isInCar()) LeaveLocally();
}

// ---- every client -------------------------------------------------------------------------

void CharacterSeat::OnEnterCarRPC(int32_t carViewId, uint8_t asPassenger) {
    Vehicle* car = FindVehicle(carViewId);
    if (!car) {
        // With no such vehicle here, the blob shadow is hidden but the character is not marked as
        // seated.
        if (motor_) motor_->shadow().EnableShadow(false);
        return;
    }
    auto* view = GetComponentInParent<net::NetworkView>();
    // The sender goes along so that Sit can compare it with the actor that controls the vehicle.
    Sit(*car, asPassenger == 1, asPassenger != 1, view ? view->rpcSender() : 0);
}

void CharacterSeat::SitAsPassengerR(int32_t carViewId) {
    Vehicle* car = FindVehicle(carViewId);
    if (!car) {
        if (motor_) motor_->shadow().EnableShadow(false);
        return;
    }
    // With `driver` false both driver checks in Sit are skipped, so no sender is needed.
    Sit(*car, true, false, 0);
}

void CharacterSeat::Sit(Vehicle& car, bool asPassenger, bool driver, int32_t sender) {
    if (!motor_) return;
    if (isInCar()) {
        if (myCar.get() == &car) return;  // told twice
        // Leaving the old vehicle first frees its seat and drops its events before the fields are
        // overwritten for the new one.
        LeaveLocally();
    }
    // Receivers refuse a second driver, and a driver the vehicle's holder did not send.
    if (driver && car.myDriver && car.myDriver.get() != motor_) {
        app().log().Warning(fmt::format("character {}: vehicle {} already has a driver", motor_->viewId(), car.viewId()));
        return;
    }
    // A sender of 0 skips this test, and so does a vehicle without a view.
    if (driver && sender != 0 && car.view() && car.view()->controllerActor() != sender) {
        app().log().Warning(fmt::format("character {}: actor {} does not hold vehicle {}", motor_->viewId(), sender,
                                        car.viewId()));
        return;
    }
    SeatAnchor* anchor = car.GetSittingPlace(asPassenger);
    // A passenger who is handed the driver's own place is refused, the same as when there is no
    // place at all.
    if (!anchor || (asPassenger && anchor == car.PlayerPlacePivot.get())) {
        app().log().Warning(fmt::format("character {}: no free seat in vehicle {}", motor_->viewId(), car.viewId()));
        return;
    }
    // Every refusal lies above this line, so a refused character is never left half seated.
    state_->isInCar = true;
    state_->sittingAsPassenger = asPassenger;
    state_->mySittingCarViewId = car.viewId();
    myCar = &car;
    // Kept apart from myCar, which a new offer can change, so that leaving finds the vehicle
    // actually sat in.
    subscribed_ = &car;
    // Sitting: the driving pose, the whole body shown (our own too, seen from the chase camera).
    if (auto* anim = GetComponent<CharacterAnimation>()) anim->OnEnterVehicle(car.vehicleType == VehicleType::Moto ? 1.0f : 0.0f);  // astride or seated
    if (auto* clothing = GetComponent<PlayerClothingManager>()) clothing->OnEnterVehicle();
    carEvents_.Clear();
    carEvents_.Add(car.VehicleDestroyed, [this](Vehicle* v) { OnVehicleDestroyed(v); }, &car.lifeToken());
    if (driver) {
        // Our own driver goes through OnPlayerSitMe; a copy runs the vehicle's RPC handler
        // directly with the character's view id.
        if (motor_->isMine())
            car.OnPlayerSitMe(*motor_);
        else
            car.OnPlayerSitMeRPC(motor_->viewId());
    }
    // Switched off before FollowSeat places the character, so that the controller does not work
    // against the seat's pose.
    if (motor_->characterController) motor_->characterController->SetEnabled(false);
    anchor_ = anchor;
    anchor->occupant = &gameObject();
    if (driver || motor_->isMine())
        if (auto* input = GetComponent<CharacterInputController>()) input->SetEnabled(false);
    motor_->shadow().EnableShadow(false);
    // Puts the character on the seat at once instead of waiting for the next update.
    FollowSeat();
    if (motor_->isMine()) {
        ShowOffer(false);
        OwnSeated->Invoke(this, &car, asPassenger);
    }
}

void CharacterSeat::OnLeaveCarRPC(int32_t carViewId, uint8_t asPassenger) {
    if (!motor_) return;
    if (!isInCar()) return;  // already on foot here (a destroyed vehicle, a death)
    Vehicle* car = subscribed_ ? subscribed_.get() : FindVehicle(carViewId);
    // Either source is enough to count as a passenger, and a passenger's exit must not empty the
    // driver's seat.
    const bool passenger = asPassenger == 1 || state_->sittingAsPassenger;
    // Cleared before the calls below, so that a nested LeaveLocally or FollowSeat sees the
    // character on foot and returns.
    state_->isInCar = false;
    state_->mySittingCarViewId = -1;
    if (auto* anim = GetComponent<CharacterAnimation>()) anim->OnLeaveVehicle();
    if (auto* clothing = GetComponent<PlayerClothingManager>()) clothing->ShowFullBody(!motor_->isMine());
    SeatAnchor* anchor = anchor_.get();
    glm::vec3 standAt = transform().position() + glm::vec3(0, kStepOutHeight, 0);
    // Worked out while the anchor is still known: a seat at height 1 puts the character at height
    // 3. Without an anchor, the character's own position is raised instead.
    if (anchor) standAt = anchor->transform().position() + glm::vec3(0, kStepOutHeight, 0);
    if (car) {
        if (!passenger) PlayerLeaveCar.Invoke(car);
        // The seat is emptied only if it still holds this character, so a late call cannot throw
        // out a newer driver.
        if (!passenger && car->myDriver.get() == motor_) {
            if (motor_->isMine())
                car->OnPlayerLeaveMe(*motor_);
            else
                car->OnPlayerLeaveMeRPC();  // here at once; the driver's own call follows
        }
        // Facing the vehicle's way, upright.
        const glm::vec3 f = car->transform().forward();
        // Keeps the heading alone: a forward of (1, 0, 0) gives 90 degrees about y, and a tilted
        // vehicle does not tilt the character.
        const float yaw = std::atan2(f.x, f.z);
        transform().SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    } else {
        const glm::vec3 f = transform().forward();
        transform().SetRotation(glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0, 1, 0)));
    }
    carEvents_.Clear();
    subscribed_.reset();
    if (anchor && anchor->occupant.get() == &gameObject()) anchor->occupant.reset();
    anchor_.reset();
    if (motor_->isMine()) {
        if (auto* input = GetComponent<CharacterInputController>()) input->SetEnabled(true);
    } else if (auto* input = GetComponent<CharacterInputController>()) {
        input->SetEnabled(true);
    }
    // The character is moved while its controller is still off, so the controller starts again
    // from the new place.
    transform().SetPosition(standAt);
    if (motor_->characterController) motor_->characterController->SetEnabled(true);
    // Drops any fall speed left from before, so the step down from the raised exit point starts at
    // rest.
    motor_->vertVelocity = 0;
    if (motor_->isMine()) OwnOnFoot->Invoke(this);
}

void CharacterSeat::LeaveLocally() {
    if (!isInCar()) return;
    // Calls the handler as a plain function, so nothing is sent to other clients.
    OnLeaveCarRPC(state_->mySittingCarViewId, uint8_t(state_->sittingAsPassenger ? 1 : 0));
}

// Everybody in a destroyed vehicle is put on foot on every client, before it goes: our own
// character tells the others, every other client does it at once without waiting.
void CharacterSeat::OnVehicleDestroyed(Vehicle* veh) {
    if (!isInCar() || veh != myCar.get()) return;
    // A copy gets out at once; when the owner's call arrives later, it finds the character on foot
    // and returns.
    if (motor_ && motor_->isMine() && veh)
        OnLeaveCar(*veh);
    else
        LeaveLocally();
}

// ---- following the seat -------------------------------------------------------------------

void CharacterSeat::FollowSeat() {
    if (!isInCar()) return;
    SeatAnchor* anchor = anchor_.get();
    if (!anchor || anchor->gameObject().isDestroyed()) {
        LeaveLocally();  // the vehicle is gone from under us
        return;
    }
    transform().SetPositionAndRotation(anchor->transform().position(), anchor->transform().rotation());
}

// The seat is followed at the end of the frame and also on each fixed step, so both drawing and
// physics find the character on it.
void CharacterSeat::LateUpdate() { FollowSeat(); }
void CharacterSeat::FixedUpdate() { FollowSeat(); }

// ---- wiring -------------------------------------------------------------------------------

void ExtendCharactersWithSeats(engine::App& app) {
    // The names come from this App's DataModel, so it has to exist before this is called; without
    // it no template gets a seat component.
    if (DataModel* dm = DataModel::instance.in(app))
        for (const std::string& id : dm->CharacterTemplateNames())
            app.templates().Extend(id, [](engine::GameObject& root) { root.AddComponent<CharacterSeat>(); });
}

}  // namespace game
