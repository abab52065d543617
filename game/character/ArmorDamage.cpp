/*
 * Splits one hit between armor and hit points.
 */
#include "game/character/ArmorDamage.h"

#include <algorithm>

namespace game {

HealthAfterHit AbsorbHit(uint8_t hp, uint8_t armor, int32_t damage) {
    const int64_t left = int64_t(armor) - damage;
    // The cap at 255 matters only for negative damage.
    if (left >= 0) return {hp, uint8_t(std::min<int64_t>(left, 255))};
    // With hp 80, armor 30 and damage 50, left is -20, so hp becomes 60.
    const int64_t newHp = std::max<int64_t>(0, int64_t(hp) + left);
    return {uint8_t(newHp), 0};
}

}  // namespace game
