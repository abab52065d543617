/*
 * Keeps a damage total per attacker and picks from those totals who gets the kill and who the
 * assist.
 */
#include "game/character/KillCredit.h"

#include <algorithm>
#include <limits>

namespace game {

void RecordDamager(std::vector<Damager>& damagers, int32_t attacker, int32_t damage) {
    if (attacker < 0) return;
    auto it = std::find_if(damagers.begin(), damagers.end(), [&](const Damager& d) { return d.id == attacker; });
    if (it == damagers.end()) {
        damagers.push_back({attacker, damage});
        return;
    }
    // Added in 64 bits, as the sum can leave the 32-bit range: 2147483000 plus 1000 is stored as
    // 2147483647.
    const int64_t sum = int64_t(it->damage) + damage;
    it->damage = int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max()));
}

KillCredit ChooseKillCredit(const std::vector<Damager>& damagers, int32_t killingAttacker,
                            int32_t minAssistDamage) {
    KillCredit credit;
    credit.killer = killingAttacker > 0 ? killingAttacker : 0;
    const Damager* best = nullptr;
    for (const Damager& d : damagers) {
        // "Nobody" (0) can be recorded as an attacker but never assists.
        if (d.id <= 0 || d.id == credit.killer) continue;
        if (!best || d.damage > best->damage) best = &d;
    }
    // With 5 as killer, totals of 40 for 5, 60 for 7 and 60 for 9, and a minimum of 30, the assist
    // goes to 7. Testing the largest is enough: if it falls short, so do the others.
    if (best && best->damage >= minAssistDamage) credit.assistant = best->id;
    return credit;
}

}  // namespace game
