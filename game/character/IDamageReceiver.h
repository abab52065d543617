#pragma once
#include <cstdint>

namespace game {

// What a bullet, grenade or missile looks up on the collider it hit (or its parents).
// `fromWhom` is the attacking character's view id: 0 for nobody, negative for none.
class IDamageReceiver {
public:
    virtual ~IDamageReceiver() = default;
    virtual void Damage(float val, int32_t fromWhom) = 0;
    virtual void Heal(float val) = 0;
};

}  // namespace game
