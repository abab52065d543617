/*
 * Lays out the team fight results window, fills it from the match and animates its opening.
 * ShowTable calls Open before it touches the captions, score labels and lists that Build makes,
 * then copies the outcome into results_, deals the sorted players into the two lists and ends with
 * the reward. It also stamps shownAt_, and Update reads that stamp to scale the window until the
 * animation is over.
 */
#include "game/hud/TeamFightFinalTable.h"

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

namespace {

// The spans repeat the column edges used in TeamPlayerRowFinal's constructor; change both
// together, or the captions no longer stand over their numbers.
const std::vector<ResultsTable::Header> kTeamHeaders = {
    {"player_name", "Player", 0.0f, 0.46f}, {"frags", "Kills", 0.46f, 0.59f}, {"hud_assists", "Assists", 0.59f, 0.72f},
    {"deaths", "Deaths", 0.72f, 0.85f},     {"score", "Score", 0.85f, 1.0f}};

}  // namespace

void TeamFightFinalTable::Build(engine::Panel& w) {
    // The three outcome captions share one spot, so ShowTable has to leave exactly one of them
    // visible.
    win_ = AddCaption(w, "team_fight_won", "hud_victory", "Your team won", UILayout::At({0.5f, 0}, {0, 40}, {600, 56}), 40);
    defeat_ = AddCaption(w, "team_fight_defeat", "hud_defeat", "Your team lost", UILayout::At({0.5f, 0}, {0, 40}, {600, 56}), 40);
    draw_ = AddCaption(w, "team_fight_draw", "it_is_a_draw", "It's a draw", UILayout::At({0.5f, 0}, {0, 40}, {600, 56}), 40);
    AddCaption(w, "team_fight_team_a", "hud_team_a", "Team A", UILayout::At({0, 0}, {30, 110}, {300, 40}), 28)
        ->alignment = engine::TextAlignment::MiddleLeft;
    AddCaption(w, "team_fight_team_b", "hud_team_b", "Team B", UILayout::At({0, 0}, {530, 110}, {300, 40}), 28)
        ->alignment = engine::TextAlignment::MiddleLeft;
    auto* a = MenuWidgets::AddLabel(w, "team_a_score", "0", UILayout::At({0, 0}, {390, 110}, {120, 40}), 32);
    a->verbatim = true;
    a->alignment = engine::TextAlignment::MiddleRight;
    scoreA_ = a;
    auto* b = MenuWidgets::AddLabel(w, "team_b_score", "0", UILayout::At({0, 0}, {890, 110}, {120, 40}), 32);
    b->verbatim = true;
    b->alignment = engine::TextAlignment::MiddleRight;
    scoreB_ = b;
    // With the 1040 wide window the lists run from 30 to 510 and from 530 to 1010: a gap of 20
    // between them and 30 at either side. The score labels end at the same right edges.
    teamA_ = AddList(w, "team_a_rows", UILayout::At({0, 0}, {30, 194}, {480, 246}), kTeamHeaders);
    teamB_ = AddList(w, "team_b_rows", UILayout::At({0, 0}, {530, 194}, {480, 246}), kTeamHeaders);
}

void TeamFightFinalTable::ShowTable() {
    GameController* gc = match_->controller();
    CharacterMotor* self = OurCharacter(gc);
    // Without our own character there is no team to judge the result by and no counters to reward,
    // so the window stays unopened and results_ untouched.
    if (!self) return;
    Open();
    // The same scale Update computes for t = 0, so the window doesn't appear at full size before
    // the animation starts.
    if (engine::Panel* w = window()) w->scale = {0.01f, 0.01f};
    shownAt_ = app().time().unscaledTime;

    results_ = {};
    results_.type = GameMode::TeamFight;
    results_.teamScores = gc->teamScores;
    winnerTeam = MatchRewards::TeamFightWinner(gc->teamScores);
    results_.winner = winnerTeam;
    // False on a draw too, so a draw is rewarded as a match not won; the captions therefore test
    // the winner separately.
    const bool won = winnerTeam != TeamID::None && self->team == winnerTeam;
    win_->SetVisible(winnerTeam != TeamID::None && won);
    defeat_->SetVisible(winnerTeam != TeamID::None && !won);
    draw_->SetVisible(winnerTeam == TeamID::None);

    rows_.clear();
    teamA_->ClearRows();
    teamB_->ClearRows();
    std::vector<CharacterMotor*> players = RoomCharacters(gc);
    // One sort over both teams is enough, since dealing the rows out keeps their order. Scores A
    // 30, B 20, A 10 give list A 30, 10, list B 20, and results_.rows 30, 20, 10. Equal scores
    // keep the order RoomCharacters gave.
    std::stable_sort(players.begin(), players.end(), [](CharacterMotor* x, CharacterMotor* y) {
        return x->scoring().score > y->scoring().score;
    });
    for (CharacterMotor* c : players) {
        // Whoever isn't on TeamA lands in the second list, a character with no team included.
        engine::ScrollList* list = c->team == TeamID::TeamA ? teamA_.get() : teamB_.get();
        auto row = std::make_unique<TeamPlayerRowFinal>(*list->AddRow<engine::Panel>(), TeamPlayerRowFinal::Columns{});
        row->SetPlayer(*c);
        if (c == self) row->HighlightAsSelf();
        rows_.push_back(std::move(row));
        results_.rows.push_back(RowOf(*c, c == self));
    }
    scoreA_->text = std::to_string(gc->teamScores.TeamAScore);
    scoreB_->text = std::to_string(gc->teamScores.TeamBScore);

    const CharacterScoring& s = self->scoring();
    ShowReward(MatchRewards::TeamFight(s.fragsCount, s.killAssistsCount, s.score, won), false);
}

void TeamFightFinalTable::Update() {
    engine::Panel* w = window();
    if (!w || shownAt_ < 0) return;
    // Grows past its size and settles back.
    const double t = app().time().unscaledTime - shownAt_;
    // Halfway through the growth, at 0.45 s, k is 0.545; it peaks at 1.08 at 0.9 s and is back to
    // 1.04 at 1.015 s. From 1.13 s on k keeps its initial 1, which is written once as the final
    // scale, and the negative shownAt_ stops further updates.
    float k = 1;
    if (t < kGrowSeconds) k = 0.01f + float(t / kGrowSeconds) * (1.08f - 0.01f);
    else if (t < kGrowSeconds + kSettleSeconds) k = 1.08f - float((t - kGrowSeconds) / kSettleSeconds) * 0.08f;
    else shownAt_ = -1;
    w->scale = {k, k};
}

}  // namespace game
