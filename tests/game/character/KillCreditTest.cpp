/*
 * Checks the arithmetic that settles a hit and the bookkeeping that settles a kill. The armor part
 * runs a table of hits through one function. The credit part builds damager lists with the same
 * recording call that it tests, so a case exercises recording and choosing together. In the
 * results, 0 stands for nobody as killer or assistant.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/character/ArmorDamage.h"
#include "game/character/KillCredit.h"

using namespace game;

namespace {

struct ArmorCase {
    uint8_t hp, armor;
    int32_t damage;
    uint8_t hpAfter, armorAfter;
};

TEST(ArmorDamage, ArmorTakesTheHitFirstAndHitPointsStopAtZero) {
    // Armor absorbs first and only the rest reaches hit points: 40 on 100/30 uses up 30 armor, and
    // the remaining 10 leave 90. The 32767 case shows the byte results stop at 0 instead of
    // wrapping.
    const ArmorCase cases[] = {
        {100, 30, 40, 90, 0},   {100, 30, 20, 100, 10}, {100, 30, 30, 100, 0},
        {100, 0, 100, 0, 0},    {10, 5, 32767, 0, 0},   {255, 255, 1, 255, 254},
    };
    for (const ArmorCase& c : cases) {
        HealthAfterHit after = AbsorbHit(c.hp, c.armor, c.damage);
        // The casts to int make the bytes print as numbers; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(after.hp, c.hpAfter) << int(c.hp) << "/" << int(c.armor) << " - " << c.damage;
        EXPECT_EQ(after.armor, c.armorAfter) << int(c.hp) << "/" << int(c.armor) << " - " << c.damage;
    }
}

// Hits by one attacker add up, so {1, 60}, {2, 30}, {1, 40} gives two entries: 1 with 100 and 2
// with 30.
std::vector<Damager> Hits(std::initializer_list<std::pair<int32_t, int32_t>> hits) {
    std::vector<Damager> damagers;
    for (auto [who, damage] : hits) RecordDamager(damagers, who, damage);
    return damagers;
}

struct CreditCase {
    const char* what;
    std::vector<Damager> damagers;
    int32_t killingAttacker;
    int32_t killer, assistant;
};

TEST(KillCredit, TheKillingHitKillsAndTheLargestOtherDamagerAssists) {
    const CreditCase cases[] = {
        {"A 60, B 30, A kills: A, no assist", Hits({{1, 60}, {2, 30}, {1, 40}}), 1, 1, 0},
        {"B 60, A kills: B assists", Hits({{2, 60}, {1, 40}}), 1, 1, 2},
        {"40 and 30 besides the killer: nobody assists", Hits({{2, 40}, {3, 30}, {1, 100}}), 1, 1, 0},
        {"exactly half assists", Hits({{2, 50}, {1, 50}}), 1, 1, 2},
        {"a tie goes to the earliest", Hits({{3, 60}, {2, 60}, {1, 10}}), 1, 1, 3},
        {"a damage zone kills: nobody, the damager assists", Hits({{2, 70}, {0, 30}}), 0, 0, 2},
        {"no attacker at all", Hits({{-1, 100}}), -1, 0, 0},
    };
    for (const CreditCase& c : cases) {
        // The 50 is the least total one damager needs to assist: 50 passes, 40 does not, and 40
        // and 30 from two players are not summed.
        KillCredit credit = ChooseKillCredit(c.damagers, c.killingAttacker, 50);
        EXPECT_EQ(credit.killer, c.killer) << c.what;
        EXPECT_EQ(credit.assistant, c.assistant) << c.what;
    }
}

TEST(KillCredit, RecordsKeepFirstHitOrderSkipNoAttackerAndSaturate) {
    std::vector<Damager> d = Hits({{5, 10}, {-1, 99}, {7, 1}, {5, 20}});
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].id, 5);
    EXPECT_EQ(d[0].damage, 30);
    EXPECT_EQ(d[1].id, 7);
    // Id 7 already has 1, so adding the maximum would overflow; the total must stay at the limit,
    // also on the next hit.
    RecordDamager(d, 7, std::numeric_limits<int32_t>::max());
    RecordDamager(d, 7, 5);
    EXPECT_EQ(d[1].damage, std::numeric_limits<int32_t>::max());
}

}  // namespace
