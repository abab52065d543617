/*
 * Fixed numbers for the shop's sections; related ones are not adjacent (weapons are 0 and 9), so
 * ranges cannot group them.
 */
#pragma once
#include <cstdint>

namespace game {

// The shop's sections.
enum class ProductMode : int32_t {
    WeaponsCat1 = 0,
    Players = 1,
    Hats = 2,
    Shoes = 3,
    Eyes = 4,
    Smiles = 5,
    Vehicles = 6,
    Pets = 7,
    OtherVehicles = 8,
    WeaponsCat2 = 9,
    Bodyguards = 10,
    Horses = 11,
};

}  // namespace game
