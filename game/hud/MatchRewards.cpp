/*
 * Works out the winner and the rewards from plain numbers, and the ledger then pays them into the
 * profile.
 */
#include "game/hud/MatchRewards.h"

#include "game/economy/LocalStore.h"
#include "game/economy/StatisticsManager.h"
#include "game/economy/StorageController.h"

namespace game {

namespace MatchRewards {

TeamID TeamFightWinner(const TeamsScores& s) {
    if (s.TeamAScore <= 0 && s.TeamBScore <= 0) return TeamID::None;
    return s.TeamAScore > s.TeamBScore ? TeamID::TeamA : TeamID::TeamB;
}

Reward TeamFight(int frags, int assists, int score, bool onWinningTeam) {
    int coins = frags + assists / 2 + 2;
    // With 5 kills and 3 assists the base is 5 + 1 + 2 = 8 coins; winning adds 4 + 1, making 13.
    if (onWinningTeam) coins += coins / 2 + 1;
    return {coins, score + 3};
}

Reward FreeForAll(int frags) { return {frags + 1, frags + 1}; }

}  // namespace MatchRewards

bool RewardLedger::Credit(int32_t periodEnd, Reward reward, bool countWin) {
    // Only the latest period end is remembered, so this check must come before any payment.
    if (periodEnd == lastPaid_) return false;
    lastPaid_ = periodEnd;
    if (reward.exp > 0) StatisticsManager::AddExp(reward.exp);
    if (reward.coins > 0) LocalStore::GiveMoney(reward.coins);
    if (countWin) StorageController::IncreaseWinsCount();
    return true;
}

}  // namespace game
