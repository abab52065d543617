/*
 * Converts game modes, teams and maps between their enum values and their names. Each name table
 * is indexed by the enum's numeric value: the ToString functions and SceneName index it directly,
 * while the parsers search it and cast the position found back to the enum. Unknown names parse to
 * an empty optional.
 */
#include <algorithm>
#include <array>
#include <cctype>

#include "game/match/GameMode.h"
#include "game/match/MapID.h"
#include "game/match/TeamID.h"

namespace game {

namespace {

// The order must follow the enum values, so "CaptureFlag" sits at index 4. A table with too few
// names would still compile and leave empty names at its end.
constexpr std::array<std::string_view, kGameModeCount> kModeNames = {
    "PvP", "TeamFight", "Sandbox", "ZombieSurvival", "CaptureFlag", "BattleRoyalePvP",
    "BattleRoyaleTeams", "PlantBomb"};

constexpr std::array<std::string_view, 4> kTeamNames = {"None", "TeamA", "TeamB", "UnDef"};

constexpr std::array<std::string_view, kMapCount> kMapNames = {
    "Proto01", "Dust2", "PolygonWar", "Proto02", "Lava", "RaceTrack1", "Dungeons", "Proto06",
    "House", "Circuit03", "BigParking", "ControlRoom", "Farm", "Proto03", "RuinedCity",
    "QuillmothHouse", "Neighborhood1", "BR", "Bank", "PolyProto", "Base01", "Trench",
    "Circuit04", "Proto02_1", "PolyWarBR", "Forts", "SmallTown", "Race3", "Town3", "Town3F",
    "DesertTown2", "MistyTown", "Farm2", "DesertTown3", "Warehouse", "MilitaryBase2"};

// Returns the position of the first exact, case-sensitive match, or -1, which the parsers turn
// into an empty optional.
template <class Names>
int IndexOf(const Names& names, std::string_view name) {
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

// The sizes are compared first because std::equal reads b as far as a goes. The casts matter too:
// std::tolower is undefined for negative char values other than EOF.
bool EqualIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

}  // namespace

bool IsBattleRoyale(GameMode mode) { return mode == GameMode::BattleRoyalePvP || mode == GameMode::BattleRoyaleTeams; }

bool SpawnsAtTeamPoints(GameMode mode) {
    return mode == GameMode::TeamFight || mode == GameMode::CaptureFlag || mode == GameMode::PlantBomb;
}

std::string ToString(GameMode mode) {
    int i = int(mode);
    return i >= 0 && i < kGameModeCount ? std::string(kModeNames[i]) : std::to_string(i);
}

std::optional<GameMode> ParseGameMode(std::string_view name) {
    int i = IndexOf(kModeNames, name);
    if (i < 0) return std::nullopt;
    return GameMode(i);
}

std::string ToString(TeamID team) {
    int i = int(team);
    return i >= 0 && i < int(kTeamNames.size()) ? std::string(kTeamNames[i]) : std::to_string(i);
}

std::optional<TeamID> ParseTeamID(std::string_view name) {
    int i = IndexOf(kTeamNames, name);
    if (i < 0) return std::nullopt;
    return TeamID(i);
}

// An unknown id gives an empty string here, not its number as ToString does for modes and teams.
std::string SceneName(MapID id) {
    int i = int(id);
    return IsKnownMap(i) ? std::string(kMapNames[i]) : std::string();
}

bool IsKnownMap(int value) { return value >= 0 && value < kMapCount; }

std::optional<MapID> ParseMapID(std::string_view name) {
    int i = IndexOf(kMapNames, name);
    if (i < 0) return std::nullopt;
    return MapID(i);
}

std::optional<MapID> ParseMapIDIgnoreCase(std::string_view name) {
    for (int i = 0; i < kMapCount; ++i)
        if (EqualIgnoreCase(kMapNames[i], name)) return MapID(i);
    return std::nullopt;
}

}  // namespace game
