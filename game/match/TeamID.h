#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class TeamID : int32_t {
    None = 0,   // free-for-all types
    TeamA = 1,
    TeamB = 2,
    UnDef = 3,  // not yet known: a character replaces it with the team of its spawn data
};

std::string ToString(TeamID team);
std::optional<TeamID> ParseTeamID(std::string_view name);

}  // namespace game
