#pragma once
#include <cstdint>

// The health record of a character. Copies start with full hit points and no armor until
// an update from the owner says otherwise.
struct PlayerInfo {
    uint8_t hp = 100;
    uint8_t armor = 0;
    bool IsAlive() const { return hp > 0; }
};
