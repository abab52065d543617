#pragma once
#include <cstdint>
#include <vector>

#include "game/character/Damager.h"

namespace game {

// Who is credited with a death. The killer is the attacker of the killing hit; the
// assistant is the largest other damager, and only with enough damage to have mattered.
struct KillCredit {
    int32_t killer = 0;     // 0: nobody
    int32_t assistant = 0;  // 0: nobody
};

// Adds a hit to its attacker's record; a new attacker goes to the end. Hits with no
// attacker (negative ids) are not recorded. Sums saturate instead of wrapping.
void RecordDamager(std::vector<Damager>& damagers, int32_t attacker, int32_t damage);

// `killingAttacker` is the attacker id of the hit that took the last hit points. The
// assistant must have dealt at least `minAssistDamage`; the earliest record wins a tie.
KillCredit ChooseKillCredit(const std::vector<Damager>& damagers, int32_t killingAttacker,
                            int32_t minAssistDamage);

}  // namespace game
