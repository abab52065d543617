/*
 * Builds a row of equal buttons, one per entry of the choices table, and lets one game type at a
 * time carry a mark. A click on a button ends in Select, which tells the host through
 * OnGameModeSelected and then walks marks_ to show the matching mark. Awake fills marks_, so it
 * has to run before the first Select. Start makes the first choice the same way, so a host that
 * wants to hear it must set its callback beforehand.
 */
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
        // Six choices make each cell a sixth of the row: button 2 spans 2/6 to 3/6. The offset 4
        // and size -8 leave a gap between neighbours.
        const engine::UILayout cell{{width * float(i), 0}, {width * float(i + 1), 1}, {0, 0}, {4, 0}, {-8, 0}};
        engine::Button* button = MenuWidgets::AddModeButton(gameObject(), *row, "mode_" + ToString(mode), mode, cell);
        button->onClick += [this, mode] { Select(mode); };
        // Each button shows its own mark: a bar along its bottom edge, under the caption.
        button->label().layout = engine::UILayout::Fill(4, 0, 4, 10);
        button->label().fit.wrap = true;  // a long name takes two lines before it is cut
        engine::Image* mark = button->Add<engine::Image>("mode_mark_" + ToString(mode));
        mark->layout = {{0, 1}, {1, 1}, {0, 1}, {6, -4}, {-12, 6}};
        mark->color = {1, 0.85f, 0.2f, 1};
        mark->SetVisible(false);
        // Select works from this list; the named pointers set below refer to the same images.
        marks_.push_back({mode, mark});
        switch (mode) {
            case GameMode::PvP: deathmatchSelect = mark; break;
            case GameMode::TeamFight: TeamFightSelect = mark; break;
            case GameMode::Sandbox: SandboxSelect = mark; break;
            case GameMode::CaptureFlag: CaptureFlagSelect = mark; break;
            case GameMode::BattleRoyalePvP: BattleRoyalePvPSelect = mark; break;
            case GameMode::BattleRoyaleTeams: BattleRoyaleTeamsSelect = mark; break;
            default: break;
        }
    }
}

void GameModeSelectionMenu::Start() {
    started_ = true;
    TeamfightSelected();
}

// The host hears the choice before the marks change, and choosing the current type again calls it
// again.
void GameModeSelectionMenu::Select(GameMode mode) {
    if (OnGameModeSelected) OnGameModeSelected(mode);
    for (const auto& [markMode, mark] : marks_)
        if (mark) mark->SetVisible(markMode == mode);
}

}  // namespace game
