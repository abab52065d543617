#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "game/match/TeamID.h"

namespace game {

// What the match controller needs from layers above it, set by the client: the team panel
// and, from the profile and the catalogue, the selected character, a skin for it, the team
// colours and the player's name. A slot left empty is said once on the debug log and the
// match goes on without it.
struct MatchHooks {
    std::function<void()> showTeamJoiningPanel;  // empty: the match joins a team by itself
    std::function<std::string()> selectedCharacter;
    std::function<uint8_t(const std::string& characterId)> randomSkinIndex;
    std::function<glm::vec4(TeamID)> teamColor;
    std::function<std::string()> playerName;

    static MatchHooks& Get() { return slot_.get(); }

private:
    static inline engine::AppLocal<MatchHooks> slot_;
};

}  // namespace game
