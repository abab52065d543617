#include "game/ui/GameModeSelectionMenu.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/ui/MenuWidgets.h"

namespace game {

namespace {
// The types the chooser offers: zombie-survival rooms are joined from the list, bomb rooms
// come from quick match.
constexpr GameMode kChoices[] = {GameMode::PvP,         GameMode::TeamFight,       GameMode::Sandbox,
                                 GameMode::CaptureFlag, GameMode::BattleRoyalePvP, GameMode::BattleRoyaleTeams};
}  // namespace

void GameModeSelectionMenu::Awake() {
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("GameModeSelectionMenu");
    auto* row = view->panel().Add<engine::Panel>("game_modes");
    row->layout = {{0, 0}, {1, 0}, {0, 0}, {40, 150}, {-80, 56}};
    const float width = 1.0f / float(std::size(kChoices));
    for (size_t i = 0; i < std::size(kChoices); ++i) {
        const GameMode mode = kChoices[i];
        const engine::UILayout cell{{width * float(i), 0}, {width * float(i + 1), 1}, {0, 0}, {4, 0}, {-8, 0}};
        engine::Image* mark = nullptr;
        switch (mode) {
            case GameMode::PvP: mark = deathmatchSelect = row->Add<engine::Image>("mode_mark_PvP"); break;
            case GameMode::TeamFight: mark = TeamFightSelect = row->Add<engine::Image>("mode_mark_TeamFight"); break;
            case GameMode::BattleRoyalePvP:
                mark = BattleRoyalePvPSelect = row->Add<engine::Image>("mode_mark_BattleRoyalePvP");
                break;
            case GameMode::BattleRoyaleTeams:
                mark = BattleRoyaleTeamsSelect = row->Add<engine::Image>("mode_mark_BattleRoyaleTeams");
                break;
            default: break;
        }
        if (mark) {
            mark->layout = cell;
            mark->layout.position.y = -4;
            mark->layout.size.y = 8;
            mark->color = {1, 0.85f, 0.2f, 1};
            mark->SetVisible(false);
        }
        MenuWidgets::AddModeButton(gameObject(), *row, "mode_" + ToString(mode), mode, cell)->onClick +=
            [this, mode] { Select(mode); };
    }
}

void GameModeSelectionMenu::Start() {
    started_ = true;
    TeamfightSelected();
}

void GameModeSelectionMenu::Select(GameMode mode) {
    if (OnGameModeSelected) OnGameModeSelected(mode);
    engine::Image* shown = nullptr;
    switch (mode) {
        case GameMode::PvP: shown = deathmatchSelect; break;
        case GameMode::TeamFight: shown = TeamFightSelect; break;
        case GameMode::Sandbox:
        case GameMode::BattleRoyalePvP: shown = BattleRoyalePvPSelect; break;
        case GameMode::CaptureFlag:
        case GameMode::BattleRoyaleTeams: shown = BattleRoyaleTeamsSelect; break;
        default: break;
    }
    for (engine::Image* mark : {deathmatchSelect, TeamFightSelect, BattleRoyalePvPSelect, BattleRoyaleTeamsSelect})
        if (mark) mark->SetVisible(mark == shown);
}

}  // namespace game
