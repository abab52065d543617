#pragma once
#include <cstdint>
#include <string>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"

namespace engine {
class App;
class Collider;
}  // namespace engine

namespace game {

class CharacterMotor;
class SeatAnchor;
class SeatState;
class Vehicle;

// The character's side of the seat protocol, a component on every character object: the
// offer from a vehicle's sensor, entering as driver or passenger, leaving, and being put on
// foot when the vehicle is destroyed or the character dies. Its remote calls go on the
// character's network view and are accepted only from the character's own client.
class CharacterSeat : public engine::Component {
public:
    // ---- state ----
    engine::Ref<Vehicle> myCar;  // ours: the last offer, then the vehicle we sit in
    bool offerShown = false;     // ours: the get-in button is up
    engine::Event<Vehicle*> PlayerLeaveCar;  // a driver left its seat

    // Our own character's seat changes, for the switcher (cameras, panels, window).
    static inline engine::AppLocal<engine::Event<CharacterSeat*, Vehicle*, bool>> OwnSeated;  // vehicle, passenger
    static inline engine::AppLocal<engine::Event<CharacterSeat*>> OwnOnFoot;
    static inline engine::AppLocal<engine::Event<CharacterSeat*, bool>> OfferChanged;  // shown

    CharacterMotor* motor() const { return motor_; }
    SeatState& seat() const { return *state_; }
    bool isInCar() const;
    bool sittingAsPassenger() const;
    Vehicle* vehicle() const;  // the vehicle we sit in, or null
    static CharacterSeat* Of(CharacterMotor& motor);
    static CharacterSeat* Ours();  // our own character's seat; none without a character

    // ---- operations of our own character ----
    // Takes the offered seat: re-checks it, then asks for the vehicle (driver) and sends
    // the entry call. False, with a debug line, when the seat is not to be had.
    bool EnterCar();
    // Offers `car` (as the sensor does); with `asPassenger` unset, whichever seat is free.
    void Offer(Vehicle* car, int asPassenger = -1);
    void OnEnterCar(Vehicle& car);
    void OnLeaveCar(Vehicle& car);
    void LeaveCar();

    // ---- every client ----
    void OnEnterCarRPC(int32_t carViewId, uint8_t asPassenger);
    void SitAsPassengerR(int32_t carViewId);
    void OnLeaveCarRPC(int32_t carViewId, uint8_t asPassenger);
    void OnVehicleDestroyed(Vehicle* veh);
    // Puts the character on foot here only, without a call (death, a vanished vehicle).
    void LeaveLocally();

    void Awake() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Sit(Vehicle& car, bool asPassenger, bool driverCalls, int32_t sender);
    void FollowSeat();
    void ShowOffer(bool show);
    Vehicle* FindVehicle(int32_t viewId) const;

    CharacterMotor* motor_ = nullptr;  // on the same object
    SeatState* state_ = nullptr;       // on the same object
    engine::Ref<SeatAnchor> anchor_;   // the seat we occupy
    engine::Ref<Vehicle> subscribed_;
    engine::EventSubscriptions carEvents_;  // the seated vehicle's, left with the seat
    int offeredPassenger_ = 0;
    bool entering_ = false;  // a driver-seat request is out
    engine::EventSubscriptions events_;
};

// Adds the seat to every character template.
void ExtendCharactersWithSeats(engine::App& app);

}  // namespace game
