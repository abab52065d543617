#include "game/character/BodyPartDmgReceiver.h"

#include "game/character/CharacterMotor.h"

void BodyPartDmgReceiver::Awake() {
    DamageReciver2::Awake();
    if (!myPlayer) myPlayer = GetComponentInParent<CharacterMotor>();
}

void BodyPartDmgReceiver::Damage(float dmg, int32_t fromWhom) {
    DamageReciver2::Damage(dmg * damageMultiplier, fromWhom);
}
