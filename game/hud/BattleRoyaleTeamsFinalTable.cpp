/*
 * Runs the two-team results window, which opens in three ways: our fall (OnKilled), the end of the
 * fight (OnOutcome) and the return from the killer window (Show). Each of them calls Refresh,
 * which rebuilds the rows and the living counts. Visibility doubles as state: a visible result
 * caption means the fight is over, and resultText() reads it back for OnKilled. Watching hands the
 * screen to the killer window, and Show takes it back.
 */
#include "game/hud/BattleRoyaleTeamsFinalTable.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/hud/GameWindow.h"
#include "game/hud/MyKillerWindow.h"
#include "game/hud/UIScaleTween.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/modes/ModeOutcome.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

namespace {

// Null while there is no GameWindow, so callers check the result before using it.
MyKillerWindow* KillerWindow() {
    GameWindow* gw = GameWindow::instance.get();
    return gw ? gw->killerWindow() : nullptr;
}

}  // namespace

void BattleRoyaleTeamsFinalTable::Build(engine::Panel& w) {
    // The three result captions share this place, so no two of them may be visible together; the
    // two winner captions share `which` in the same way.
    const UILayout title = UILayout::At({0.5f, 0}, {0, 34}, {600, 52});
    winText_ = AddCaption(w, "br_teams_won", "hud_victory", "Your team won", title, 40);
    defeatText_ = AddCaption(w, "br_teams_defeat", "hud_defeat", "Your team lost", title, 40);
    drawText_ = AddCaption(w, "br_teams_draw", "it_is_a_draw", "It's a draw", title, 40);
    const UILayout which = UILayout::At({0.5f, 0}, {0, 88}, {600, 34});
    bluesWon_ = AddCaption(w, "br_blues_won", "br_blues_won", "Team A won", which, 26);
    bluesWon_->color = {0.55f, 0.75f, 1, 1};
    redsWon_ = AddCaption(w, "br_reds_won", "br_reds_won", "Team B won", which, 26);
    redsWon_->color = {1, 0.55f, 0.5f, 1};
    // This box overlaps the title's (60 is less than 34 + 52), which is why OnOutcome hides the
    // count before a result is shown.
    auto* alive = MenuWidgets::AddLabel(w, "br_alive_count", "0 : 0", UILayout::At({0.5f, 0}, {0, 60}, {300, 52}), 40);
    alive->verbatim = true;
    alivesCount_ = alive;
    AddCaption(w, "br_teams_a", "hud_team_a", "Team A", UILayout::At({0, 0}, {30, 124}, {300, 36}), 26)
        ->alignment = engine::TextAlignment::MiddleLeft;
    AddCaption(w, "br_teams_b", "hud_team_b", "Team B", UILayout::At({0, 0}, {530, 124}, {300, 36}), 26)
        ->alignment = engine::TextAlignment::MiddleLeft;
    blues_ = AddList(w, "br_blues_rows", UILayout::At({0, 0}, {30, 200}, {480, 246}), BattleRoyaleHeaders());
    reds_ = AddList(w, "br_reds_rows", UILayout::At({0, 0}, {530, 200}, {480, 246}), BattleRoyaleHeaders());
    auto* watch = MenuWidgets::AddButton(w, "br_watch", "Watch", UILayout::At({0.5f, 1}, {-150, -60}, {260, 64}));
    MenuWidgets::Localize(gameObject(), watch->label(), "br_watch");
    watch->onClick += [this] { OnWatchBtn(); };
    watchButton_ = watch;
}

void BattleRoyaleTeamsFinalTable::Start() {
    // Hidden before any event is followed, because OnKilled would take a visible result caption
    // for the end of the fight.
    HideResultTexts();
    FollowFight(GameMode::BattleRoyaleTeams);
}

void BattleRoyaleTeamsFinalTable::HideResultTexts() {
    for (engine::Label* l : {winText_.get(), defeatText_.get(), drawText_.get(), bluesWon_.get(), redsWon_.get()})
        if (l) l->SetVisible(false);
}

// Other players' deaths matter only once the table is active, while our own death counts at any
// time. After the result is out, our death still updates the rows but doesn't reopen the window.
void BattleRoyaleTeamsFinalTable::OnKilled(MatchPlayer* player) {
    const bool ours = Ours(player);
    if (!isActivated && !ours) return;
    Refresh();
    if (!ours || resultText() != "") return;
    isActivated = true;
    Open();
    HideResultTexts();
    alivesCount_->SetVisible(true);
    // Waits 2 seconds and then grows for 0.3, so the table is at full size 2.3 seconds after the
    // fall.
    Grow(0.1f, kFallDelay, kGrow);
}

// Handles two kinds of outcome: an unfinished one only updates the reward line, a finished one
// turns the window into the final result.
void BattleRoyaleTeamsFinalTable::OnOutcome(const ModeOutcome& o) {
    if (!o.finished) {  // our fall's reward, paid as it comes
        xp = o.exp;
        coins = o.coins;
        ShowRewardLine({coins, xp});
        return;
    }
    isActivated = true;
    Open();
    Grow(0.02f, kEndDelay, kGrow);
    // Clears all five captions first, so that only the pair chosen below ends up visible.
    HideResultTexts();
    alivesCount_->SetVisible(false);
    watchButton_->SetVisible(false);
    PlaceMenuButton(true);
    GameController* gc = match_->controller();
    MatchPlayer* self = gc ? gc->OurPlayer.get() : nullptr;
    results_.winner = o.winner;
    // Example: if TeamB wins while we are in TeamA, defeatText_ and redsWon_ show. Without a
    // player of ours a team's win shows the defeat caption, and any other winner value is a draw.
    if (o.winner == TeamID::TeamA || o.winner == TeamID::TeamB) {
        (self && self->team == o.winner ? winText_ : defeatText_)->SetVisible(true);
        (o.winner == TeamID::TeamA ? bluesWon_ : redsWon_)->SetVisible(true);
    } else {
        drawText_->SetVisible(true);
    }
    // Assigned, not added: these values replace what the fall's reward left here.
    xp = o.exp;
    coins = o.coins;
    ShowRewardLine({coins, xp});
    Refresh();
}

void BattleRoyaleTeamsFinalTable::OnWatchBtn() {
    engine::Panel* w = window();
    if (!w) return;
    // Stops a growth still running, since both tweens would set the same window's scale.
    app().tweens().Kill(growth_);
    growth_ = app().tweens().Play(&gameObject(), engine::Sequence()
                                                     .Append(UIScaleTween(*w, 0.01f, kWatchShrink))
                                                     .AppendCallback([this] {
                                                         // The swap waits for the end of the shrink, so the
                                                         // table stays visible while it gets smaller.
                                                         if (MyKillerWindow* k = KillerWindow()) k->ShowAgain();
                                                         HideTable();
                                                     })
                                                     .SetUnscaled(true));
}

void BattleRoyaleTeamsFinalTable::Show() {
    if (MyKillerWindow* k = KillerWindow()) k->Hide();
    Open();
    Refresh();
    // Grows from the present scale without delay; after OnWatchBtn that is the 0.01 the shrink
    // ended at.
    Grow(window() ? window()->scale.x : 0.01f, 0, kGrow);
}

void BattleRoyaleTeamsFinalTable::Refresh() {
    engine::ScrollList* a = blues_.get();
    engine::ScrollList* b = reds_.get();
    // Every character outside TeamA goes to the second list.
    FillBattleRoyaleRows(*match_, rows_, {a, b}, [a, b](CharacterMotor& c) { return c.team == TeamID::TeamA ? a : b; },
                         results_.rows);
    results_.type = GameMode::BattleRoyaleTeams;
    // With 3 and 1 alive the text is "3 : 1", and the same counts become the team scores. Without
    // a controller both keep their last values.
    if (GameController* gc = match_->controller()) {
        const GameController::AliveCounts n = gc->CountAlive();
        alivesCount_->text = std::to_string(n.teamA) + " : " + std::to_string(n.teamB);
        results_.teamScores = {int16_t(n.teamA), int16_t(n.teamB)};
    }
}

std::string BattleRoyaleTeamsFinalTable::aliveCount() const {
    return alivesCount_ && alivesCount_->visible() ? alivesCount_->text : "";
}

// Relies on at most one result caption being visible; the winner captions are not consulted.
std::string BattleRoyaleTeamsFinalTable::resultText() const {
    for (const engine::Label* l : {winText_.get(), defeatText_.get(), drawText_.get()})
        if (l && l->visible()) return l->text;
    return "";
}

}  // namespace game
