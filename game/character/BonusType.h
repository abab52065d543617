#pragma once
#include <cstdint>

namespace game {

// What a pickup gives.
enum class BonusType : uint8_t { Armor = 0, HP = 1, LootGun = 2, GunBullet = 3, Missiles = 4, Grenades = 5 };

}  // namespace game
