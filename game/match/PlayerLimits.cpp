#include "game/match/PlayerLimits.h"

#include <array>

#include "game/match/GameMode.h"

namespace game {

uint8_t MaxPlayersCountPerMode(int mode) {
    // PvP, TeamFight, Sandbox, ZombieSurvival, CaptureFlag, BattleRoyalePvP,
    // BattleRoyaleTeams, PlantBomb
    constexpr std::array<uint8_t, kGameModeCount> kLimits = {15, 12, 10, 10, 18, 20, 20, 18};
    if (mode < 0 || mode >= kGameModeCount) return 10;
    return kLimits[mode];
}

}  // namespace game
