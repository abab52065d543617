#pragma once
#include <cstdint>

namespace game {

// What the character carries besides its guns, until the weapon manager keeps it: medicine
// packs and the ammunition of the loot pickups. The starting amounts are template values.
struct CharacterSupplies {
    int32_t medicine = 2;
    int32_t bullets = 60;
    int32_t missiles = 0;
    int32_t grenades = 0;
};

}  // namespace game
