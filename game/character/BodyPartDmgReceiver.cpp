/*
 * Scales a hit by this part's multiplier before DamageReceiver handles it, and looks up the owning
 * character on creation.
 */
#include "game/character/BodyPartDmgReceiver.h"

#include "game/character/CharacterMotor.h"

namespace game {

void BodyPartDmgReceiver::Awake() {
    DamageReceiver::Awake();
    // A motor assigned beforehand is kept.
    if (!myPlayer) myPlayer = GetComponentInParent<CharacterMotor>();
}

void BodyPartDmgReceiver::Damage(float dmg, int32_t fromWhom) {
    DamageReceiver::Damage(dmg * damageMultiplier, fromWhom);
}

}  // namespace game
