#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

// Where a character sits, on every copy of it: the state the character itself needs (its
// movement, shadow and late-joiner snapshot). The seat protocol that fills it comes with
// the vehicles (game/vehicles/CharacterSeat).
class SeatState : public engine::Component {
public:
    bool isInCar = false;
    bool sittingAsPassenger = false;
    int32_t mySittingCarViewId = -1;  // the occupied vehicle's view, −1 on foot
    // A late joiner's copy learns where the character sits: the vehicle's view id and
    // whether as a passenger.
    engine::Event<int32_t, bool> SeatedOnArrival;
};

}  // namespace game
