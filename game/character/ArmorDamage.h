#pragma once
#include <cstdint>

namespace game {

struct HealthAfterHit {
    uint8_t hp = 0;
    uint8_t armor = 0;
};

// Armor takes a hit first; what it cannot hold comes off the hit points, which stop at 0.
// Worked in signed arithmetic wide enough for any 16-bit damage, then clamped to a byte.
HealthAfterHit AbsorbHit(uint8_t hp, uint8_t armor, int32_t damage);

}  // namespace game
