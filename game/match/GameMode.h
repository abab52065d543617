#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The eight game types. Rooms carry the value as an unsigned byte ("md").
enum class GameMode : int32_t {
    PvP = 0,
    TeamFight = 1,
    Sandbox = 2,
    ZombieSurvival = 3,
    CaptureFlag = 4,
    BattleRoyalePvP = 5,
    BattleRoyaleTeams = 6,
    PlantBomb = 7,
};

constexpr int kGameModeCount = 8;

std::string ToString(GameMode mode);               // the enumerator name; the number when unknown
std::optional<GameMode> ParseGameMode(std::string_view name);  // exact enumerator name

}  // namespace game
