/*
 * Picks the local player's team and passes it on once. Show chooses the path by game mode: a
 * direct join, the Balance routine, or the lists with a countdown. ShowCrt refills the lists and
 * the two counts, Update runs the clock, and CountdownChoice reads those counts when time is up.
 * The paths all end in JoinToTeam, where joined_ lets only the first one through.
 */
#include "game/ui/TeamSelectionPanel.h"

#include <cmath>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UIView.h"
#include "game/character/CharacterMotor.h"
#include "game/match/GameController.h"
#include "game/match/MatchHooks.h"
#include "game/match/MultiplayerController.h"
#include "game/character/Characters.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MenuWidgets.h"
#include "game/match/MatchContext.h"
#include "net/client/NetSession.h"

namespace game {

namespace {

// One row of a team column: the player's name and frags.
void AddRow(engine::ScrollList& list, const std::string& name) {
    auto* row = list.Add<engine::Panel>("TeamJoiningPlayerRow");
    auto* playerName = row->Add<engine::Label>("playerName", name);
    // The right inset of 60 keeps a long name clear of the frags label at the row's right edge.
    playerName->layout = engine::UILayout::Fill(8, 0, 60, 0);
    auto* frags = row->Add<engine::Label>("fragsCount", "0");
    frags->layout = engine::UILayout::At({1, 0.5f}, {-30, 0}, {50, 30});
}
}  // namespace

void TeamSelectionPanel::Awake() {
    // Taken first, because the mode check below and the later methods read the match through it.
    match_ = &MatchContext::Of(app());
    instance.Set(this);
    Build();
    // The choosing types count down from the moment the map is there; the balancing types
    // never do: their join waits for the registry instead.
    countdownRunning_ = match_->mode() == GameMode::Sandbox || match_->mode() == GameMode::ZombieSurvival;
}

void TeamSelectionPanel::OnDestroy() { instance.Release(this); }

void TeamSelectionPanel::Build() {
    auto* view = GetComponent<engine::UIView>();
    // A view already on the object is reused, so the window is added to that view's panel.
    if (!view) view = gameObject().AddComponent<engine::UIView>("TeamSelectionPanel");
    engine::Panel& root = view->panel();
    window = root.Add<engine::Panel>("team_window");
    window->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {900, 520});
    auto* title = window->Add<engine::Label>("team_title", "Select team");
    title->layout = engine::UILayout::At({0.5f, 0}, {0, 40}, {400, 50});
    MenuWidgets::Localize(gameObject(), *title, "join_team_lbl");
    timer = window->Add<engine::Label>("team_timer", "12");
    timer->layout = engine::UILayout::At({0.5f, 0}, {0, 95}, {400, 40});
    timer->verbatim = true;  // the countdown's seconds
    TeamAPlayersScrollContent = window->Add<engine::ScrollList>("team_A_players");
    TeamAPlayersScrollContent->layout = engine::UILayout::At({0.25f, 0.5f}, {0, 20}, {380, 260});
    TeamBPlayersScrollContent = window->Add<engine::ScrollList>("team_B_players");
    TeamBPlayersScrollContent->layout = engine::UILayout::At({0.75f, 0.5f}, {0, 20}, {380, 260});
    SelectTeamA_Btn = window->Add<engine::Button>("team_A", "Team A");
    SelectTeamA_Btn->layout = engine::UILayout::At({0.25f, 1}, {0, -50}, {300, 64});
    SelectTeamA_Btn->onClick += [this] { JoinToTeam_A(); };
    MenuWidgets::Localize(gameObject(), SelectTeamA_Btn->label(), "team_a");
    SelectTeamB_Btn = window->Add<engine::Button>("team_B", "Team B");
    SelectTeamB_Btn->layout = engine::UILayout::At({0.75f, 1}, {0, -50}, {300, 64});
    SelectTeamB_Btn->onClick += [this] { JoinToTeam_B(); };
    MenuWidgets::Localize(gameObject(), SelectTeamB_Btn->label(), "team_b");
    FullTeamA_Btn = window->Add<engine::Label>("team_A_full", "Full");
    FullTeamA_Btn->layout = SelectTeamA_Btn->layout;
    // The member is declared as a plain UIElement, but the object made just above is a Label,
    // which is what makes this cast valid.
    MenuWidgets::Localize(gameObject(), static_cast<engine::Label&>(*FullTeamA_Btn), "team_full");
    FullTeamB_Btn = window->Add<engine::Label>("team_B_full", "Full");
    FullTeamB_Btn->layout = SelectTeamB_Btn->layout;
    MenuWidgets::Localize(gameObject(), static_cast<engine::Label&>(*FullTeamB_Btn), "team_full");
    loading = window->Add<engine::Label>("team_loading", "...");
    loading->layout = engine::UILayout::At({0.5f, 0}, {0, 135}, {100, 30});
    FullTeamA_Btn->SetVisible(false);
    FullTeamB_Btn->SetVisible(false);
    loading->SetVisible(false);
}

// The subscriptions last only while the component is enabled. OnDisable clears them, so enabling
// the panel again does not make one join refresh the lists twice.
void TeamSelectionPanel::OnEnable() {
    whileEnabled_.Add(*GameController::PlayerJoined, [this](const PlayerRef&) { OnRegistryChanged(); });
    whileEnabled_.Add(*GameController::PlayerDisconnected, [this](const PlayerRef&) { OnRegistryChanged(); });
}

void TeamSelectionPanel::OnDisable() {
    whileEnabled_.Clear();
}

void TeamSelectionPanel::OnRegistryChanged() {
    // Awake leaves the countdown off for TeamFight, so there this takes effect only after
    // ShowTeamPlayers has switched it on.
    if (match_->mode() == GameMode::TeamFight && countdownRunning_) RestartList();
}

void TeamSelectionPanel::Show() {
    switch (match_->mode()) {
        case GameMode::PvP:
        case GameMode::BattleRoyalePvP: JoinToTeam(TeamID::None); break;
        case GameMode::TeamFight:
        case GameMode::CaptureFlag:
        case GameMode::BattleRoyaleTeams:
        case GameMode::PlantBomb:
            // Only the window is hidden here; the object itself stays active while Balance waits,
            // until JoinToTeam switches it off.
            window->SetVisible(false);
            StartRoutine(Balance());
            break;
        default:
            // The choosing types: the panel stays up, the player picks or the countdown does.
            RestartList();
            break;
    }
}

// Counts the teams once every other player in the room has a character here (or after
// 3 s), so two players joining a second apart never both see empty teams.
engine::Routine TeamSelectionPanel::Balance() {
    const double until = app().time().time + kBalanceWaitSeconds;
    // The wait ends when the characters match the room's count, when the time is up, or when there
    // is no session or controller to ask. OtherPlayers leaves out the local player, hence the + 1:
    // in a room of four it waits for three others.
    co_await engine::WaitUntil([this, until] {
        net::NetSession* s = match_->network();
        GameController* gc = match_->controller();
        if (!s || !gc || app().time().time >= until) return true;
        return gc->OtherPlayers.size() + 1 >= s->room().playerCount();
    });
    // Fetched again, because the controller may have changed during the wait. Without one there is
    // nothing to count, and team A is taken.
    GameController* gc = match_->controller();
    JoinToTeam(gc ? gc->CountTeams().Smaller() : TeamID::TeamA);
}

void TeamSelectionPanel::JoinToTeam(TeamID team) {
    // A button, the countdown, Balance and ShowCrt can each get here; whichever comes first
    // decides, and later calls change nothing.
    if (joined_) return;
    joined_ = true;
    countdownRunning_ = false;
    gameObject().SetActive(false);
    if (MultiplayerController* mc = match_->session()) mc->JoinToTeam(team);
}

void TeamSelectionPanel::ShowTeamPlayers() {
    // Undoes both ways the panel can have been hidden: JoinToTeam switches off the object, and
    // Show may hide just the window. The object is active again before RestartList starts its
    // routine.
    gameObject().SetActive(true);
    window->SetVisible(true);
    FullTeamA_Btn->SetVisible(false);
    FullTeamB_Btn->SetVisible(false);
    loading->SetVisible(false);
    countdownRunning_ = true;
    RestartList();
}

void TeamSelectionPanel::RestartList() {
    // A refill still waiting is dropped, so several players joining within 0.3 s cause one refill
    // after the last of them, not one each.
    if (listRoutine_) StopRoutine(listRoutine_);
    listRoutine_ = StartRoutine(ShowCrt());
}

engine::Routine TeamSelectionPanel::ShowCrt() {
    // Until this wait is over the old rows and counts stay in place, and CountdownChoice still
    // goes by them.
    co_await engine::WaitSeconds(0.3);
    TeamAPlayersScrollContent->RemoveAllChildren();
    TeamBPlayersScrollContent->RemoveAllChildren();
    teamA_count = 0;
    teamB_count = 0;
    if (GameController* gc = match_->controller())
        for (CharacterMotor* c : RoomCharacters(gc)) {
            // A character on neither team gets no row and is not counted.
            if (c->team == TeamID::TeamA) {
                AddRow(*TeamAPlayersScrollContent, c->playerName());
                ++teamA_count;
            } else if (c->team == TeamID::TeamB) {
                AddRow(*TeamBPlayersScrollContent, c->playerName());
                ++teamB_count;
            }
        }
    net::NetSession* s = match_->network();
    const int maxPlayers = s && s->inRoom() ? s->room().maxPlayers : 0;
    // Each team may hold half the room, rounded down: 10 places give 5 per team, so a fifth member
    // disables that team's button, and 7 places give 3. Outside a room the limit is 0 and both
    // buttons are disabled.
    const int limit = int(std::floor(maxPlayers * 0.5));
    SelectTeamA_Btn->interactable = teamA_count < limit;
    SelectTeamB_Btn->interactable = teamB_count < limit;
    // BattleRoyaleTeams joins the smaller team as soon as the lists are filled, and a tie goes to
    // team A, while CountdownChoice gives a tie to team B. In a room for one the limit is 0 and
    // neither button works, so team A is joined directly.
    if (match_->mode() == GameMode::BattleRoyaleTeams)
        JoinToTeam(teamB_count < teamA_count ? TeamID::TeamB : TeamID::TeamA);
    else if (maxPlayers == 1)
        JoinToTeam(TeamID::TeamA);
}

void TeamSelectionPanel::Update() {
    if (!countdownRunning_ || joined_) return;
    timeCounter -= float(app().time().deltaTime);
    if (timeCounter > 0) {
        char text[8];
        // The fraction is cut off, so 11.98 shows as "11" and the last second as "00". The
        // remainder by 60 keeps the text to two digits, which fit the buffer.
        std::snprintf(text, sizeof text, "%02d", int(timeCounter) % 60);
        timer->text = text;
        return;
    }
    // The counter runs on below zero to time the end: the message shows at once, the loading mark
    // after 0.7 s more, and the join comes after 1.3 s, about 13.3 s after a start at 12. The
    // buttons can still decide the team until then.
    timer->text = LocalizationManager::Text("joining_random");
    if (timeCounter < -0.7f) loading->SetVisible(true);
    if (timeCounter < -1.3f) JoinToTeam(CountdownChoice());
}

}  // namespace game
