/*
 * Gives each game mode its English caption and localisation key, and picks the translated text
 * when there is one.
 */
#include "game/ui/GameModeCaption.h"

#include "game/ui/LocalizationManager.h"

namespace game {

GameModeCaption GameModeCaption::Of(GameMode mode) {
    switch (mode) {
        case GameMode::PvP: return {"Deathmatch", "deathmatch"};
        case GameMode::TeamFight: return {"Team fight", "team_fight"};
        case GameMode::Sandbox: return {"Sandbox", "sandbox"};
        case GameMode::ZombieSurvival: return {"Zombie survival", "zombie_survival"};
        case GameMode::CaptureFlag: return {"Capture flag", "capture_flag"};
        case GameMode::BattleRoyalePvP: return {"Battle royale", "battle_royale"};
        case GameMode::BattleRoyaleTeams: return {"Battle royale: teams", "battle_royale_teams"};
        case GameMode::PlantBomb: return {"Plant the bomb", "plant_bomb"};
    }
    // Reached by a value outside the cases above; with no default label a compiler can still warn
    // about a mode left out.
    return {"", ""};
}

std::string GameModeCaption::Text(GameMode mode) {
    const GameModeCaption caption = Of(mode);
    // An empty key skips the lookup and gives an empty text.
    const std::string* text = *caption.key ? LocalizationManager::FindText(caption.key) : nullptr;
    return text ? *text : caption.english;
}

}  // namespace game
