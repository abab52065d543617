#include "game/ui/GameModeCaption.h"

namespace game {

GameModeCaption GameModeCaption::Of(GameMode mode) {
    switch (mode) {
        case GameMode::PvP: return {"Deathmatch", "deathmatch"};
        case GameMode::TeamFight: return {"Team fight", "team_fight"};
        case GameMode::Sandbox: return {"Sandbox", "sandbox"};
        case GameMode::ZombieSurvival: return {"Zombie survival", ""};
        case GameMode::CaptureFlag: return {"Capture flag", "capture_flag"};
        case GameMode::BattleRoyalePvP: return {"Battle royale", ""};
        case GameMode::BattleRoyaleTeams: return {"Battle royale: teams", ""};
        case GameMode::PlantBomb: return {"Plant the bomb", ""};
    }
    return {"", ""};
}

}  // namespace game
