#pragma once
#include <cstdint>

namespace game {

// One attacker of a character since its last respawn, kept by the victim's owner.
struct Damager {
    int32_t id = 0;      // the attacker's view id
    int32_t damage = 0;  // sum of that attacker's damage, clamped to the 32-bit range
};

}  // namespace game
