#pragma once
#include <cstdint>

namespace game {

// The health record of a character. The owner is its only writer; copies start
// with full hit points and no armor until an update or a late-joiner snapshot says otherwise.
struct PlayerInfo {
    uint8_t hp = 100;  // hit points; 0 = dead
    uint8_t armor = 0;
    uint8_t max_hp = 100;
    uint8_t MaxArmor = 100;

    bool IsAlive() const { return hp > 0; }
};

}  // namespace game
