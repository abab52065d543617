#pragma once

namespace game {

class CharacterMotor;

// The seat contract the character's side calls on the vehicle it sits in.
class IPlayerSittableVehicle {
public:
    virtual ~IPlayerSittableVehicle() = default;
    virtual void OnPlayerSitMe(CharacterMotor& player) = 0;
    virtual void OnPlayerLeaveMe(CharacterMotor& player) = 0;
};

}  // namespace game
