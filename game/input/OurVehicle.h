#pragma once
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/vehicles/CharacterSeat.h"

namespace game {

// The vehicle of kind V our own character sits in, and whether as a passenger; none while
// on foot or in a vehicle of another kind.
template <class V>
V* OurVehicle(bool* asPassenger = nullptr) {
    CharacterSeat* seat = CharacterSeat::Ours();
    if (!seat || !seat->isInCar()) return nullptr;
    if (asPassenger) *asPassenger = seat->sittingAsPassenger();
    return dynamic_cast<V*>(seat->vehicle());
}

}  // namespace game
