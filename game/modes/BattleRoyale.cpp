/*
 * Carries a battle-royale match from the waiting lobby to the payout, with two components on one
 * object. The lobby counts down from the room's start time on each client, but only the master
 * closes the room and starts the fight; the others learn of it through BattleRoyaleStarted, which
 * ends the waiting state everywhere. The results component listens for deaths and for the end of
 * the fight, works out the local player's reward and publishes it as a ModeOutcome. Both find the
 * match through match_, taken in Awake.
 */
#include "game/modes/BattleRoyale.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/character/CharacterScoring.h"
#include "game/character/Characters.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/match/MultiplayerController.h"
#include "net/client/NetSession.h"

namespace game {

namespace {

bool IsMaster(engine::App& app) {
    net::NetSession* s = app.GetSystem<net::NetSession>();
    return s && s->isMasterClient();
}

// Sends nothing when the room is already closed, so repeated calls are harmless. Only the open
// setting is given a value.
void CloseRoom(engine::App& app) {
    if (net::NetSession* s = app.GetSystem<net::NetSession>(); s && s->inRoom() && s->room().open)
        s->client().SetRoomSettings(std::nullopt, false, std::nullopt);
}

void ShowBorder(const MatchContext& match, bool shown) {
    if (ArenaScript* arena = match.arena())
        if (engine::GameObject* border = arena->BRLobbyBorder.get()) border->SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------- BattleRoyaleLobby

bool BattleRoyaleLobby::isWaiting() { return *GameController::battleRoyaleWaiting; }

bool BattleRoyaleLobby::borderShown() const {
    ArenaScript* arena = match_->arena();
    engine::GameObject* border = arena ? arena->BRLobbyBorder.get() : nullptr;
    return border && border->activeSelf();
}

// The waiting flag goes up before the subscriptions and the first countdown, because the handlers
// and the late-arrival path test it.
void BattleRoyaleLobby::Awake() {
    match_ = &MatchContext::Of(app());
    instance.Set(this);
    *GameController::battleRoyaleWaiting = true;
    ShowBorder(*match_, true);
    events_.Add(*GameController::BattleRoyaleStarted, [this] { OnFightStarted(); });
    // On a client that was not master, the countdown may already have run out without starting
    // anything. A new master therefore needs a fresh one, and `true` keeps it from being treated
    // as a late arrival when the time is over.
    events_.Add(*MultiplayerController::MasterClientSwitched, [this] {
        if (isWaiting()) RestartCountdown(true);
    });
    auto refresh = [this](PlayerRef) {
        if (isWaiting()) RefreshPlayers();
    };
    events_.Add(*GameController::PlayerJoined, refresh);
    events_.Add(*GameController::PlayerDisconnected, refresh);
    RefreshPlayers();
    RestartCountdown(false);
}

// Rebuilds the list from scratch, so players who left drop out and changed names are picked up.
void BattleRoyaleLobby::RefreshPlayers() {
    playerNames.clear();
    GameController* gc = match_->controller();
    for (CharacterMotor* c : RoomCharacters(gc)) playerNames.push_back(c->playerName());
    notEnoughPlayers = playerNames.size() < 2;
}

void BattleRoyaleLobby::OnDestroy() {
    events_.Clear();
    instance.Release(this);
}

// Stops the running countdown first, so two of them never compete to start the fight.
void BattleRoyaleLobby::RestartCountdown(bool restarted) {
    if (countdown_) StopRoutine(countdown_);
    countdown_ = StartRoutine(CountDownRoutine(restarted));
}

engine::Routine BattleRoyaleLobby::CountDownRoutine(bool restarted) {
    engine::App& a = app();
    // The remaining time means nothing until the controller exists, the room's start time is known
    // and the server clock has a value, so the routine waits for all three.
    co_await engine::WaitUntil([match = match_] {
        GameController* gc = match->controller();
        return gc && gc->gameStartTime >= 0 && *GameController::serverTime > 0;
    });
    GameController* gc = match_->controller();
    // Measured against the server clock, so clients agree however late they joined: start time 100
    // and server time 112 leave 100 - 112 + 30 = 18 seconds.
    auto left = [&] { return gc->gameStartTime - *GameController::serverTime + kWaitSeconds; };
    // Arriving in a lobby whose time is over (not a new master counting on): back to the menu.
    if (left() <= 0 && !restarted) {
        a.log().Error("Oh noooo, t < 0");
        CloseRoom(a);
        co_await engine::WaitSeconds(kLateQuitDelay);
        // The fight may have started during the delay; in that case the player is no longer
        // waiting and stays.
        if (isWaiting()) gc->GoToMainMenu();
        co_return;
    }
    for (;;) {
        RefreshPlayers();  // nick names come a moment after their characters
        countdown = std::max(0.0, left());
        const int registered = int(gc->LivePlayers().size());
        net::NetSession* s = a.GetSystem<net::NetSession>();
        // Zero outside a room, which switches off the full-room shortcut below.
        const int maxPlayers = s && s->inRoom() ? s->room().maxPlayers : 0;
        if (IsMaster(a) && maxPlayers > 0 && registered >= maxPlayers) break;  // a full room starts now
        if (countdown <= 0) {
            // Each client makes this decision for itself when time runs out, so a lone player
            // returns to the menu without a message from the master.
            if (registered < 2) {
                a.log().Error("NOT ENOUGH PLAYERS----------------");
                gc->GoToMainMenu();
                co_return;
            }
            break;
        }
        co_await engine::NextFrame();
    }
    // On other clients the routine simply ends here, and they stay in the lobby until
    // BattleRoyaleStarted arrives.
    if (IsMaster(a)) StartRoutine(StartFightRoutine());
}

// Runs apart from the countdown, so stopping or restarting that does not cancel a start in
// progress; starting_ keeps a second start from overlapping. The room is closed before the delay,
// not after it.
engine::Routine BattleRoyaleLobby::StartFightRoutine() {
    if (starting_) co_return;
    starting_ = true;
    CloseRoom(app());
    co_await engine::WaitSeconds(kStartDelay);
    // Released before the checks, so that giving up here still lets a later countdown try again.
    starting_ = false;
    GameController* gc = match_->controller();
    // Mastership or the waiting state may have changed during the delay, so both are tested again.
    if (!gc || !isWaiting() || !IsMaster(app())) co_return;
    gc->StartBattleRoyaleGame();
}

// Reached on master and other clients alike through the event. A countdown still running is
// stopped, since its end could send players to the menu in mid-fight.
void BattleRoyaleLobby::OnFightStarted() {
    if (countdown_) StopRoutine(countdown_);
    countdown_ = 0;
    *GameController::battleRoyaleWaiting = false;
    countdown = 0;
    ShowBorder(*match_, false);
}

// ---------------------------------------------------------------- BattleRoyaleResults

void BattleRoyaleResults::Awake() {
    match_ = &MatchContext::Of(app());
    instance.Set(this);
    events_.Add(*GameController::PlayerKilled, [this](PlayerRef p) { OnKilled(p.get()); });
    events_.Add(*GameController::BattleRoyalePvPFinished, [this](PlayerRef p) { OnSoloFinished(p.get()); });
    events_.Add(*GameController::BattleRoyaleTeamsFinished, [this](TeamID t) { OnTeamsFinished(t); });
}

void BattleRoyaleResults::OnDestroy() {
    events_.Clear();
    instance.Release(this);
}

// Reacts only to our own player's death, and not once the fight is over. In solo it just opens the
// table, as payment waits for OnSoloFinished; in teams it also pays, once.
void BattleRoyaleResults::OnKilled(MatchPlayer* player) {
    GameController* gc = match_->controller();
    if (!gc || !player || player != gc->OurPlayer.get() || finished_) return;
    isActivated = true;
    if (*CurrentGameMode != GameMode::BattleRoyaleTeams || fellPaid_) return;
    CharacterMotor* us = AsCharacter(player);
    if (!us) return;
    // Our fall in a team fight pays at once.
    fellPaid_ = true;
    const int reward = ModeRewards::BattleRoyaleTeamsFall(us->scoring().fragsCount, us->scoring().killAssistsCount);
    // These totals are the base to which OnTeamsFinished adds its bonus.
    xp = coins = reward;
    ModeOutcome fall;
    fall.mode = GameMode::BattleRoyaleTeams;
    // Marks this as an interim payment, because the team fight goes on after our fall.
    fall.finished = false;
    fall.coins = fall.payCoins = reward;
    fall.exp = fall.payExp = reward;
    ModeOutcomes::Publish(fall);
}

// Only the first finish counts. Without a winner the outcome carries view id -1 and a placeholder
// name.
void BattleRoyaleResults::OnSoloFinished(MatchPlayer* winner) {
    if (finished_) return;
    finished_ = isActivated = true;
    GameController* gc = match_->controller();
    CharacterMotor* us = gc ? OurCharacter(gc) : nullptr;
    ModeOutcome o;
    o.mode = GameMode::BattleRoyalePvP;
    o.winnerViewId = winner ? winner->viewId() : -1;
    CharacterMotor* w = AsCharacter(winner);
    o.winnerName = w ? w->playerName() : "O_o";
    // The test for `us` matters: with neither a winner nor a character of ours, two null pointers
    // would compare equal and count as a win.
    o.localWon = us && winner == us;
    const int kills = us ? us->scoring().fragsCount : 0, assists = us ? us->scoring().killAssistsCount : 0;
    const ModeRewards::Amount reward = ModeRewards::BattleRoyaleSolo(kills, assists, o.localWon);
    o.coins = o.payCoins = reward.coins;
    o.exp = o.payExp = reward.exp;
    ModeOutcomes::Publish(o);
}

void BattleRoyaleResults::OnTeamsFinished(TeamID team) {
    if (finished_) return;
    finished_ = isActivated = true;
    GameController* gc = match_->controller();
    MatchPlayer* us = gc ? gc->OurPlayer.get() : nullptr;
    ModeOutcome o;
    o.mode = GameMode::BattleRoyaleTeams;
    // A value other than the two teams is treated as no winner, so nobody gets localWon.
    o.winner = team == TeamID::TeamA || team == TeamID::TeamB ? team : TeamID::None;
    o.localWon = us && o.winner != TeamID::None && us->team == o.winner;
    const int bonus = ModeRewards::BattleRoyaleTeamsBonus(o.localWon);
    // The totals grow by the bonus; only the bonus is paid now.
    xp += bonus;
    coins += bonus;
    // Shown and paid amounts differ here: with 30 earned at the fall and a bonus of 50, the table
    // shows 80 and 50 is paid. A player who never fell starts from 0, so the two match.
    o.coins = coins;
    o.exp = xp;
    o.payCoins = o.payExp = bonus;
    ModeOutcomes::Publish(o);
}

// ---------------------------------------------------------------- the scene

void AddBattleRoyale(engine::App& app) {
    // Entered before the components are added, because their Awake uses app-local events and
    // flags.
    engine::App::Scope scope(app);
    engine::GameObject* root = app.world().Create("BattleRoyaleLobby");
    root->AddComponent<BattleRoyaleLobby>();
    root->AddComponent<BattleRoyaleResults>();
}

}  // namespace game
