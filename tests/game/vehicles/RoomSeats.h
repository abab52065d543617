#pragma once
#include <cstdint>

#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/Vehicle.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "tests/support/CharacterScenario.h"

// Short ways to the vehicles and seats of a MatchHarness room.
namespace game::scenario {

// Client i's copy of the vehicle with view `viewId` as a T (null when gone or another kind).
template <class T>
T* VehicleSeenBy(MatchHarness& h, int i, int32_t viewId) {
    T* out = nullptr;
    h.As(i, [&] {
        auto* session = h.client(i).app().GetSystem<net::NetSession>();
        net::NetworkView* v = session ? session->FindView(viewId) : nullptr;
        out = v ? v->GetComponent<T>() : nullptr;
    });
    return out;
}

// Client i's copy of the seat of client `owner`'s character.
inline CharacterSeat* SeatSeenBy(MatchHarness& h, int i, int owner) {
    CharacterMotor* c = SeenBy(h, i, owner);
    return c ? CharacterSeat::Of(*c) : nullptr;
}

// Client i's character takes a seat of the vehicle, as the get-in button does.
inline bool EnterVehicle(MatchHarness& h, int i, int32_t viewId, bool passenger) {
    bool ok = false;
    h.As(i, [&] {
        CharacterSeat* seat = SeatSeenBy(h, i, i);
        seat->Offer(VehicleSeenBy<Vehicle>(h, i, viewId), passenger ? 1 : 0);
        ok = seat->EnterCar();
    });
    return ok;
}

}  // namespace game::scenario
