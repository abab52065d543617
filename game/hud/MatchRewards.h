#pragma once
#include <cstdint>

#include "game/match/GameController.h"
#include "game/match/TeamID.h"

namespace game {

// What a player earns at a period's end, and who won it. Pure rules: the tables show and
// credit these numbers.
struct Reward {
    int coins = 0;
    int exp = 0;
    bool operator==(const Reward&) const = default;
};

namespace MatchRewards {

// Team fight: the team with more points wins; equal non-zero scores go to team B (the rule
// the game has always had); nobody scoring is a draw (TeamID::None).
TeamID TeamFightWinner(const TeamsScores& scores);
// Kills + half the assists (rounded down) + 2 coins; on the winning team half as much again
// plus one. Experience: the period's points + 3.
Reward TeamFight(int frags, int assists, int score, bool onWinningTeam);
// Free-for-all: kills + 1 coins and as much experience.
Reward FreeForAll(int frags);

}  // namespace MatchRewards

// Pays a period's reward into the profile once. A table shown again for the same period
// end (or activated twice) pays nothing more; the next period end pays again.
class RewardLedger {
public:
    // False (and nothing paid) when this period end was paid already.
    bool Credit(int32_t periodEnd, Reward reward, bool countWin);
    int32_t lastPaid() const { return lastPaid_; }

private:
    int32_t lastPaid_ = INT32_MIN;
};

}  // namespace game
