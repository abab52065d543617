/*
 * Shows both teams' players by score in a window that slides into place. ShowTable resets
 * results_, opens the window and passes control to DoViewLogic, which runs either the game type's
 * viewLogic or the default steps. FillTables writes the score texts from results_.teamScores, so
 * points must be set before it runs. Row objects move between rows_ (in use) and pool_ (spare),
 * while their panels stay in the scroll lists. AnimateShow starts the slide and Update carries it
 * on frame by frame.
 */
#include "game/hud/CaptureFlagFinalTable.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterScoring.h"
#include "game/character/Characters.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

void CaptureFlagFinalTable::Build(engine::Panel& w) {
    win_ = AddCaption(w, "capture_flag_won", "hud_victory", "Your team won", UILayout::At({0.5f, 0}, {0, 40}, {600, 56}), 40);
    defeat_ = AddCaption(w, "capture_flag_defeat", "hud_defeat", "Your team lost", UILayout::At({0.5f, 0}, {0, 40}, {600, 56}), 40);
    AddCaption(w, "capture_flag_team_a", "hud_team_a", "Team A", UILayout::At({0, 0}, {30, 110}, {300, 40}), 28)
        ->alignment = engine::TextAlignment::MiddleLeft;
    AddCaption(w, "capture_flag_team_b", "hud_team_b", "Team B", UILayout::At({0, 0}, {530, 110}, {300, 40}), 28)
        ->alignment = engine::TextAlignment::MiddleLeft;
    auto* a = MenuWidgets::AddLabel(w, "capture_flag_a_score", "0", UILayout::At({0, 0}, {390, 110}, {120, 40}), 32);
    a->verbatim = true;
    a->alignment = engine::TextAlignment::MiddleRight;
    scoreA_ = a;
    auto* b = MenuWidgets::AddLabel(w, "capture_flag_b_score", "0", UILayout::At({0, 0}, {890, 110}, {120, 40}), 32);
    b->verbatim = true;
    b->alignment = engine::TextAlignment::MiddleRight;
    scoreB_ = b;
    const std::vector<Header> headers = {{"player_name", "Player", 0.0f, 0.46f}, {"score", "Score", 0.85f, 1.0f}};
    teamA_ = AddList(w, "capture_flag_a_rows", UILayout::At({0, 0}, {30, 194}, {480, 246}), headers);
    teamB_ = AddList(w, "capture_flag_b_rows", UILayout::At({0, 0}, {530, 194}, {480, 246}), headers);
}

void CaptureFlagFinalTable::ShowTable() {
    // A fresh start for each show, so no winner or rows from the last one remain.
    results_ = {};
    results_.type = GameMode::CaptureFlag;
    if (GameController* gc = match_->controller()) results_.teamScores = gc->teamScores;
    // made_ never goes down, so this block runs on the first show only.
    if (pool_.empty() && rows_.empty() && made_ == 0) {
        // One row made in advance; the rest as the tables need them.
        pool_.push_back(TakeRow(*teamA_));
        pool_.back()->panel()->SetVisible(false);
    }
    Open();
    DoViewLogic();
}

void CaptureFlagFinalTable::DoViewLogic() {
    // A viewLogic replaces all the default steps, so it has to animate, name the winner and fill
    // the tables itself.
    if (viewLogic) {
        viewLogic(*this);
        return;
    }
    AnimateShow();
    ShowWinner(MatchRewards::TeamFightWinner(results_.teamScores));
    FillTables();
}

// Exactly one of the two captions is visible afterwards: victory needs a character of ours in the
// winning team, and everything else, TeamID::None included, shows defeat.
void CaptureFlagFinalTable::ShowWinner(TeamID winner) {
    WinnerTeam = winner;
    results_.winner = winner;
    CharacterMotor* self = OurCharacter();
    const bool won = self && winner != TeamID::None && self->team == winner;
    win_->SetVisible(won);
    defeat_->SetVisible(!won);
}

void CaptureFlagFinalTable::AnimateShow() {
    // Moved to the start position at once, so the window isn't seen at rest before the first
    // Update.
    if (engine::Panel* w = window()) w->layout.position.y = kSlideFrom;
    slideAt_ = app().time().unscaledTime;
}

// Moves linearly on unscaled time: 0.35 seconds in, t is 0.5 and the window is at 600 of 1200. A
// negative slideAt_ means no slide is running.
void CaptureFlagFinalTable::Update() {
    engine::Panel* w = window();
    if (!w || slideAt_ < 0) return;
    const double t = (app().time().unscaledTime - slideAt_) / kSlideSeconds;
    // Set to exactly 0 once t reaches 1, because a late frame would otherwise carry the window
    // past its place.
    w->layout.position.y = t >= 1 ? 0 : kSlideFrom * float(1 - t);
    if (t >= 1) slideAt_ = -1;
}

// Adds a new panel to `list` and wraps it; made_ counts rows created, not rows in use.
std::unique_ptr<TeamPlayerRowFinal> CaptureFlagFinalTable::TakeRow(engine::ScrollList& list) {
    ++made_;
    return std::make_unique<TeamPlayerRowFinal>(*list.AddRow<engine::Panel>(), TeamPlayerRowFinal::Columns{false, true});
}

void CaptureFlagFinalTable::FillTables() {
    // Back to the pool: the row widgets stay, hidden, in the list they were last in.
    for (auto& row : rows_) {
        row->panel()->SetVisible(false);
        // The row may have been highlighted as ours and can go to another player next.
        row->ResetLook();
        pool_.push_back(std::move(row));
    }
    rows_.clear();
    results_.rows.clear();
    GameController* gc = match_->controller();
    CharacterMotor* self = OurCharacter(gc);
    std::vector<CharacterMotor*> players = RoomCharacters(gc);
    // The stable sort leaves players with equal scores in the order RoomCharacters gave them.
    std::stable_sort(players.begin(), players.end(),
                     [](CharacterMotor* x, CharacterMotor* y) { return x->scoring().score > y->scoring().score; });
    for (CharacterMotor* c : players) {
        // Whoever is not in TeamA is listed under team B.
        engine::ScrollList& list = c->team == TeamID::TeamA ? *teamA_ : *teamB_;
        std::unique_ptr<TeamPlayerRowFinal> row;
        // A pooled row already in this list is taken as it is; one in the other list moves.
        auto it = std::find_if(pool_.begin(), pool_.end(), [&](const auto& r) { return r->panel()->parent() == &list; });
        if (it != pool_.end()) {
            row = std::move(*it);
            pool_.erase(it);
        } else {
            // Reached when no spare row sits in this list; spare rows of the other list stay in
            // the pool.
            row = TakeRow(list);
        }
        row->panel()->SetVisible(true);
        row->SetName(c->playerName());
        row->SetScore(c->scoring().score);
        row->player = c;
        if (c == self) row->HighlightAsSelf();
        rows_.push_back(std::move(row));
        results_.rows.push_back(RowOf(*c, c == self));
    }
    // Taken from results_ and not from the controller, so points given through SetTeamPoints are
    // the ones shown.
    if (gc) {
        scoreA_->text = std::to_string(results_.teamScores.TeamAScore);
        scoreB_->text = std::to_string(results_.teamScores.TeamBScore);
    }
}

void CaptureFlagFinalTable::HideTable() {
    ResultsTable::HideTable();
    // Ends a slide still under way, so Update leaves the window's position alone.
    slideAt_ = -1;
}

}  // namespace game
