#pragma once
#include "game/character/BodyPart.h"
#include "game/character/DamageReceiver.h"

namespace game {

class CharacterMotor;

// The hit receiver of one body collider of a character (tagged "BodyPart", so bullets show
// blood and damage numbers). A head may take more than the body: the multiplier is a
// template value.
class BodyPartDmgReceiver : public DamageReceiver {
public:
    float damageMultiplier = 1;
    CharacterMotor* myPlayer = nullptr;  // found among the parents when created
    BodyPart bodyPart = BodyPart::Body;

    void Awake() override;
    void Damage(float dmg, int32_t fromWhom) override;
};

}  // namespace game
