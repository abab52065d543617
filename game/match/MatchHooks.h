#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "game/match/GameMode.h"
#include "game/match/TeamID.h"

namespace game {

class CharacterMotor;

// Where the match controller calls into parts of the game that come later (the in-game
// window, ads, analytics, the battle-royale lobby, the weapons pool, the team panel, the
// catalogue). Each does nothing until its owner sets it; none of them claims behaviour.
struct MatchHooks {
    // In-game window.
    std::function<void()> hideConnectionPanel;
    std::function<void()> showTeamJoiningPanel;  // empty: the match joins a team by itself
    std::function<void()> refreshFragsDisplay;
    std::function<void()> onContinueGame;
    std::function<void()> showMainHud;
    std::function<void()> hideMainHud;
    // Ads and analytics.
    std::function<void()> showInterstitial;
    std::function<void(GameMode)> logGameMode;
    // Battle-royale lobby: true while its countdown holds the players.
    std::function<bool()> battleRoyaleLobbyWaiting;
    // Weapons pool: the floor-trigger template, "" while there is none.
    std::function<std::string()> floorTriggerTemplate;
    // Catalogue: the selected character's template, a skin for it, the team colours.
    std::function<std::string()> selectedCharacter;
    std::function<uint8_t(const std::string& characterId)> randomSkinIndex;
    std::function<glm::vec4(TeamID)> teamColor;
    // Profile: the stored player name.
    std::function<std::string()> playerName;

    static MatchHooks& Get() { return slot_.get(); }

private:
    static inline engine::AppLocal<MatchHooks> slot_;
};

}  // namespace game
