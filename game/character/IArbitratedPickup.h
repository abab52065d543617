#pragma once

namespace game {

class CharacterMotor;

// A pickup the room hands out once: a character that touches it asks for it instead of
// taking it, and the master client decides who was first (the pickups of the map).
class IArbitratedPickup {
public:
    virtual ~IArbitratedPickup() = default;
    virtual void RequestTake(CharacterMotor& taker) = 0;
};

}  // namespace game
