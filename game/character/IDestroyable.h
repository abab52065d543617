#pragma once
#include <cstdint>

namespace game {

// Everything with hit points: characters, bots, vehicles, barrels, loot boxes, placed
// objects. Weapons never call it directly; they go through an IDamageReceiver.
class IDestroyable {
public:
    virtual ~IDestroyable() = default;
    virtual void ApplyDamage(float val, int32_t fromWhom) = 0;
    virtual void ApplyHeal(float val) = 0;
};

}  // namespace game
