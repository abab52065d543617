#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "game/match/GameMode.h"

namespace engine {
class Image;
}

namespace game {

// The game-type chooser of the game-creation screen (and, later, of the saved-games
// screen): a button per type it offers; the host screen hears the choice. Four marks show
// the choice: sandbox shares the battle-royale mark, capture the flag the team
// battle-royale mark.
class GameModeSelectionMenu : public engine::Component {
public:
    std::function<void(GameMode)> OnGameModeSelected;
    engine::Image* deathmatchSelect = nullptr;
    engine::Image* TeamFightSelect = nullptr;
    engine::Image* BattleRoyalePvPSelect = nullptr;
    engine::Image* BattleRoyaleTeamsSelect = nullptr;
    engine::Image* SandboxSelect = nullptr;  // every button has its own mark
    engine::Image* CaptureFlagSelect = nullptr;

    void Awake() override;
    void Start() override;  // team fight is chosen first

    void DeathmatchSelected() { Select(GameMode::PvP); }
    void TeamfightSelected() { Select(GameMode::TeamFight); }
    void SandboxSelected() { Select(GameMode::Sandbox); }
    void CaptureFlagSelected() { Select(GameMode::CaptureFlag); }
    void BattleRoyalePvPSelected() { Select(GameMode::BattleRoyalePvP); }
    void BattleRoyaleTeamsSelected() { Select(GameMode::BattleRoyaleTeams); }
    // Any game type, as its button would; a type without a button shows no mark.
    void Select(GameMode mode);

    bool started() const { return started_; }

private:
    bool started_ = false;
    std::vector<std::pair<GameMode, engine::Image*>> marks_;
};

}  // namespace game
