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

// The two battle-royale types: a lobby first, no respawn, the last one (or team) standing.
bool IsBattleRoyale(GameMode mode);
// The types whose characters spawn at their own team's points (the others spawn anywhere).
bool SpawnsAtTeamPoints(GameMode mode);

std::string ToString(GameMode mode);               // the enumerator name; the number when unknown
std::optional<GameMode> ParseGameMode(std::string_view name);  // exact enumerator name

}  // namespace game
