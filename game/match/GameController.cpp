/*
 * Runs one client's side of a match, from spawning the local character to announcing the result.
 * Start time and team scores are shared through the room: the start time is a room property, and
 * the scores are changed by the master and sent to the others over the network view. Awake
 * registers the message handlers and starts the search for the start time; Start then has a team
 * chosen, which leads to the spawn. Deaths, departures and a change of master all lead back to the
 * check for a battle-royale winner.
 */
#include "game/match/GameController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "game/match/ArenaScript.h"
#include "game/match/MatchContext.h"
#include "game/match/MatchHooks.h"
#include "game/util/UnsetHook.h"
#include "game/match/MultiplayerController.h"
#include "game/match/PlayerLimits.h"
#include "game/match/RoomProps.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

using net::RpcTarget;
using net::Sender;

namespace {

net::NetSession* Session() { return net::NetSession::Get(); }

bool IsMaster() {
    net::NetSession* s = Session();
    return s && s->isMasterClient();
}


// Looks at the open flag first, so a room already seen as closed gets no further request.
void CloseRoom() {
    if (net::NetSession* s = Session(); s && s->inRoom() && s->room().open)
        s->client().SetRoomSettings(std::nullopt, false, std::nullopt);
}
}  // namespace

void GameController::Awake() {
    match_ = &MatchContext::Of(app());
    instance.Set(this);
    // Negative means not known yet; CheckMatchEndTime does nothing until StartTimeRoutine has
    // filled it in.
    gameStartTime = -1;
    *battleRoyaleWaiting = IsBattleRoyale(*CurrentGameMode);
    // A view already on the object is reused; otherwise one is added under the fixed scene id.
    view_ = GetComponent<net::NetworkView>();
    if (!view_) view_ = gameObject().AddComponent<net::NetworkView>(kSceneViewId);

    // Only the master decides scores and battle-royale results; anyone else's word is dropped.
    view_->OnRpc("SyncTeamScoreR", Sender::MasterClient, [this](int16_t a, int16_t b) {
        teamScores = {a, b};
    });
    // A scoring client asks the master to add, so two kills at once never lose a point.
    view_->OnRpc("AddTeamScoreR", Sender::Anyone, [this](int16_t score, uint8_t team) {
        // Mastership is tested on arrival, so a request reaching a client that is not the master
        // is dropped and not passed on again.
        if (IsMaster()) AddTeamScore(score, TeamID(team));
    });
    view_->OnRpc("StartBattleRoyaleR", Sender::MasterClient, [this]() { OnStartBattleRoyale(); });
    view_->OnRpc("BattleRoyalePvPFinishedR", Sender::MasterClient, [this](int32_t winnerViewId) {
        MatchFinished->Invoke();
        // A negative id means nobody survived. An id that matches no registered character also
        // gives an empty reference.
        BattleRoyalePvPFinished->Invoke(PlayerRef(winnerViewId < 0 ? nullptr : GetPlayerByPVID(winnerViewId)));
        battleRoyaleMatchFinished = true;
    });
    view_->OnRpc("BattleRoyaleTeamsFinishedR", Sender::MasterClient, [this](uint8_t team) {
        MatchFinished->Invoke();
        BattleRoyaleTeamsFinished->Invoke(TeamID(team));
        battleRoyaleMatchFinished = true;
    });
    events_.Add(*MultiplayerController::MasterClientSwitched, [this] { OnMasterSwitched(); });
    StartRoutine(StartTimeRoutine());
}

void GameController::OnDestroy() {
    events_.Clear();
    instance.Release(this);
}

void GameController::Start() { StartRoutine(StartMatchRoutine()); }

// The shared time reads 0 until the session's clock is synchronised, and StartTimeRoutine takes
// that 0 as "not yet".
void GameController::Update() {
    net::NetSession* s = Session();
    *serverTime = s && s->client().timeSynced() ? s->ServerTime() : 0;
    fpsMeter.Tick(app().time().timeScale, app().time().unscaledDeltaTime);
}

engine::Routine GameController::StartTimeRoutine() {
    // Waits at most 300 frames for the clock. The session is fetched after the wait because it may
    // have ended meanwhile.
    for (int i = 0; i < 300 && *serverTime < 0.0001; ++i) co_await engine::NextFrame();
    net::NetSession* s = Session();
    if (!s || !s->inRoom()) co_return;
    if (!s->room().props.count(RoomProps::kStartTime)) {
        // Compare-and-set against an absent key: of two clients writing at once, one wins
        // and both read the same start time back.
        net::Table set{{RoomProps::kStartTime, net::Value(*serverTime)}};
        net::Table expected{{RoomProps::kStartTime, net::Value()}};
        s->client().SetRoomProperties(set, expected);
    }
    // Polls the room property and does not adopt the value just sent, because another client's
    // write may have won. Leaving the room ends the wait.
    for (;;) {
        s = Session();
        if (!s || !s->inRoom()) co_return;
        auto it = s->room().props.find(RoomProps::kStartTime);
        if (it != s->room().props.end())
            if (const double* st = it->second.AsF64()) {
                gameStartTime = *st;
                co_return;
            }
        co_await engine::NextFrame();
    }
}

engine::Routine GameController::StartMatchRoutine() {
    teamScores = {};
    co_await engine::WaitFrames(2);
    if (auto& show = MatchHooks::Get().showTeamJoiningPanel) {
        show();
    } else {
        LogUnsetHook("showTeamJoiningPanel");
        JoinTeamWithoutPanel();
    }
    // Only these two modes run the repeating match clock. It is checked once at once and then
    // every 0.3 seconds.
    if (*CurrentGameMode == GameMode::TeamFight || *CurrentGameMode == GameMode::PvP) {
        CheckMatchEndTime();
        InvokeRepeating([this] { CheckMatchEndTime(); }, 0.3, 0.3);
    }
}

// Until the team panel exists: free-for-all types join no team, the others the smaller team.
void GameController::JoinTeamWithoutPanel() {
    MultiplayerController* mc = match_->session();
    GameMode mode = *CurrentGameMode;
    TeamID team = TeamID::None;
    // Teams of 3 and 2 send the newcomer to team B; equal teams send it to team A.
    if (mode != GameMode::PvP && mode != GameMode::BattleRoyalePvP) team = CountTeams().Smaller();
    if (mc)
        mc->JoinToTeam(team);
    else
        OnCompletelyConnected();
}

void GameController::OnCompletelyConnected() {
    if (!OurPlayer) CreateOurPlayer();
}

// Picks a spawn point by mode, then instantiates the selected character over the network and keeps
// it as OurPlayer. Doing nothing when OurPlayer is set prevents a second character from repeated
// calls. OurPlayerCreated fires last, after the nickname is set, and not at all if an earlier step
// fails.
void GameController::CreateOurPlayer() {
    if (OurPlayer) return;
    MultiplayerController* mc = match_->session();
    TeamID team = mc ? mc->playerSelectedTeamID : TeamID::None;
    ArenaScript* arena = match_->arena();
    engine::Transform* point = nullptr;
    if (arena) {
        const GameMode mode = *CurrentGameMode;
        if (SpawnsAtTeamPoints(mode))
            point = arena->GetRespawnPoint(team);
        else if (mode == GameMode::BattleRoyalePvP)
            point = arena->GetBattleRoyalePvPLobbyPoint();
        else if (mode == GameMode::BattleRoyaleTeams)
            point = arena->GetBattleRoyaleTeamsLobbyPoint(team);
        else
            point = arena->GetRandomRespawnPoint();
    }
    // Without an arena or a free-standing point the character starts at the origin, unrotated
    // (glm's quaternion constructor takes w first).
    glm::vec3 pos = point ? point->position() : glm::vec3(0);
    glm::quat rot = point ? point->rotation() : glm::quat(1, 0, 0, 0);

    MatchHooks& hooks = MatchHooks::Get();
    if (!hooks.selectedCharacter) LogUnsetHook("selectedCharacter");
    if (!hooks.randomSkinIndex) LogUnsetHook("randomSkinIndex");
    std::string character = hooks.selectedCharacter ? hooks.selectedCharacter() : "";
    uint8_t skin = hooks.randomSkinIndex ? hooks.randomSkinIndex(character) : 0;
    net::NetSession* s = Session();
    if (!s || character.empty()) {
        app().log().Error("CreateOurPlayer: no session or no selected character");
        return;
    }
    // Team and skin travel as instantiation data, in this order; whoever reads the array depends
    // on it.
    engine::GameObject* spawned =
        s->Instantiate(character, pos, rot, net::Array{net::Value(uint8_t(team)), net::Value(skin)});
    if (!spawned) return;
    OurPlayer = spawned->GetComponentInChildren<MatchPlayer>();
    if (!OurPlayer) {
        app().log().Error("CreateOurPlayer: template " + character + " has no character");
        return;
    }
    if (hooks.playerName)
        s->client().SetNickName(hooks.playerName());
    else
        LogUnsetHook("playerName");
    OurPlayerCreated->Invoke(OurPlayer);
}

// Registers a character once: emptied references are dropped first, and one already listed returns
// before any event fires. The master then sends the scores again, so a newcomer does not stay at
// 0:0. A room beyond the player limit, by count or by its own setting, is closed to further joins.
void GameController::OnPlayerConnected(MatchPlayer* player) {
    if (net::NetSession* s = Session(); s && s->inRoom())
        if (s->room().playerCount() > kMaxPlayersInRoom || s->room().maxPlayers > kMaxPlayersInRoom) CloseRoom();
    std::erase_if(OtherPlayers, [](const PlayerRef& p) { return !p; });
    if (std::find(OtherPlayers.begin(), OtherPlayers.end(), player) != OtherPlayers.end()) return;
    OtherPlayers.push_back(player);
    PlayerJoined->Invoke(PlayerRef(player));
    if (IsMaster()) SyncTeamScore();
    // The chat's greeting of the newcomer comes with the chat.
}

// Removes the character before the alive check, so that a departure in a battle royale can leave a
// winner.
void GameController::OnPlayerDisconnected(MatchPlayer* player) {
    std::erase_if(OtherPlayers, [player](const PlayerRef& p) { return !p || p == player; });
    if (!OurPlayer || OurPlayer == player) OurPlayer.reset();
    PlayerDisconnected->Invoke(PlayerRef(player));
    CheckBattleRoyaleAlive();
}

// Credits only the local character, and the kill goes before the assist, so one death never gives
// both. Ids of 0 or less credit nobody.
void GameController::HandleSomePlayerKilled(MatchPlayer* player, int32_t killerid, int32_t assistantId) {
    if (OurPlayer) {
        // A killer or assistant that has left matches no view id here and is credited nothing.
        if (killerid > 0 && killerid == OurPlayer->viewId())
            OurPlayer->HandleFrag(player);
        else if (assistantId > 0 && assistantId == OurPlayer->viewId())
            OurPlayer->HandleKillAssist();
        if (player == OurPlayer) OurPlayer->HandleMyDeath();
    }
    PlayerKilled->Invoke(PlayerRef(player));
    CheckBattleRoyaleAlive();
}

// Only TeamFight counts points here. A client that is not the master leaves its own scores alone
// and sees the change when the master's totals arrive.
void GameController::AddTeamScore(int score, TeamID team) {
    if (*CurrentGameMode != GameMode::TeamFight) return;
    if (team != TeamID::TeamA && team != TeamID::TeamB) return;
    if (!IsMaster()) {
        view_->Rpc("AddTeamScoreR", RpcTarget::MasterClient, int16_t(std::clamp(score, -32768, 32767)),
                   uint8_t(team));
        return;
    }
    int16_t& slot = team == TeamID::TeamB ? teamScores.TeamBScore : teamScores.TeamAScore;
    // Adds in int and clamps before narrowing, so 32760 plus 10 stays at 32767 and does not wrap
    // to a negative score.
    slot = int16_t(std::clamp(int(slot) + score, -32768, 32767));
    SyncTeamScore();
}

void GameController::SyncTeamScore() {
    if (!IsMaster()) return;
    view_->Rpc("SyncTeamScoreR", RpcTarget::All, teamScores.TeamAScore, teamScores.TeamBScore);
}

// Declares the end once at most one character, or one team, is left alive. The lobby is excluded,
// since too few players may have arrived there yet, and a finished match is not announced again.
void GameController::CheckBattleRoyaleAlive() {
    if (!IsMaster() || battleRoyaleMatchFinished || *battleRoyaleWaiting) return;
    GameMode mode = *CurrentGameMode;
    if (mode == GameMode::BattleRoyalePvP) {
        MatchPlayer* alive = nullptr;
        int count = 0;
        for (MatchPlayer* c : LivePlayers())
            if (c->IsAlive()) {
                ++count;
                alive = c;
            }
        if (count > 1) return;
        battleRoyaleMatchFinished = true;  // set on sending too: a second death sends nothing more
        // With one survivor its view id is sent; with none, -1 goes out as "nobody won".
        view_->Rpc("BattleRoyalePvPFinishedR", RpcTarget::All, count == 1 ? alive->viewId() : int32_t(-1));
    } else if (mode == GameMode::BattleRoyaleTeams) {
        const AliveCounts alive = CountAlive();
        const bool a = alive.teamA > 0, b = alive.teamB > 0;
        if (a && b) return;
        // When neither side has anyone alive the winner is None.
        TeamID winner = b ? TeamID::TeamB : a ? TeamID::TeamA : TeamID::None;
        battleRoyaleMatchFinished = true;
        view_->Rpc("BattleRoyaleTeamsFinishedR", RpcTarget::All, uint8_t(winner));
    }
}

void GameController::StartBattleRoyaleGame() {
    if (IsMaster()) view_->Rpc("StartBattleRoyaleR", RpcTarget::All);
}

void GameController::OnStartBattleRoyale() {
    // Once per match: a second start (a master change while the first was on its way)
    // would move everyone again in the middle of the fight.
    if (!*battleRoyaleWaiting) return;
    ArenaScript* arena = match_->arena();
    if (OurPlayer && arena) {
        engine::Transform* point = nullptr;
        if (*CurrentGameMode == GameMode::BattleRoyaleTeams) {
            point = arena->GetRespawnPoint(OurPlayer->team);
        } else if (*CurrentGameMode == GameMode::BattleRoyalePvP) {
            // The rank of our actor number among the characters: the same order on every
            // client, so no two players get the same start point.
            std::vector<int32_t> actors;
            for (MatchPlayer* c : LivePlayers()) actors.push_back(c->ownerActor());
            std::sort(actors.begin(), actors.end());
            // With actors 2, 5 and 9, our number 5 has rank 1 and takes the point at index 1.
            // Sorting makes the result independent of the order in which characters registered.
            auto rank = std::find(actors.begin(), actors.end(), OurPlayer->ownerActor()) - actors.begin();
            point = arena->GetBattleRoyalePvPPointAtIndex(int(rank));
        } else {
            point = arena->GetRandomRespawnPoint();
        }
        if (point) OurPlayer->transform().SetPosition(point->position());
    }
    *battleRoyaleWaiting = false;
    // The waiting flag is already off here, so listeners see a running fight and
    // CheckBattleRoyaleAlive may act from now on.
    BattleRoyaleStarted->Invoke();
    // Closes the room so that nobody joins once the fight has begun.
    CloseRoom();
}

// The old master may have left before sending a score or a result, so the new one sends the scores
// it holds and looks for a winner again.
void GameController::OnMasterSwitched() {
    if (!IsMaster()) return;
    SyncTeamScore();
    CheckBattleRoyaleAlive();
}

// Derives the period from the server clock, so clients with the same start time agree without
// messages. With 220-second periods, a start at 1000 and a server time of 1500, t is 500,
// matchIndex is 2, 60 seconds have elapsed and 160 remain.
void GameController::CheckMatchEndTime() {
    if (gameStartTime < 0) return;
    const double levelDuration = gameConfigData->levelDuration;
    t = std::abs(*serverTime - gameStartTime);
    matchIndex = int32_t(std::floor(t / levelDuration));
    // The first check adopts the running period, so joining in the middle of period 2 does not
    // count as a period ending.
    if (prevMatchIndex < 0) prevMatchIndex = matchIndex;
    double elapsed = double(float(t)) - levelDuration * matchIndex;
    // If the server time is still before the start, the distance is the countdown itself: 990
    // against 1000 gives 10.
    TimeUntilTheEndOfLevel = *serverTime >= gameStartTime ? levelDuration - elapsed : elapsed;
    // A jump over several periods between two checks ends the match only once.
    if (matchIndex != prevMatchIndex) {
        prevMatchIndex = matchIndex;
        MatchTimeEnded();
    }
}

// MatchFinished fires before the scores are cleared, so its listeners can still read the final
// result.
void GameController::MatchTimeEnded() {
    MatchFinished->Invoke();
    teamScores = {};
    if (*CurrentGameMode == GameMode::TeamFight && IsMaster()) SyncTeamScore();
}

void GameController::OnClickPlayAgain() {
    if (OurPlayer) OurPlayer->OnRestartMatch();
    ContinueMatch->Invoke();
}

// Disconnects before loading the menu; JustGoToMainMenu loads the scene and leaves the connection
// alone.
void GameController::GoToMainMenu() {
    if (MultiplayerController* mc = match_->session()) mc->DisconnectFromNetwork();
    app().scenes().LoadScene("MainMenu");
}

void GameController::JustGoToMainMenu() { app().scenes().LoadScene("MainMenu"); }

GameController::TeamCounts GameController::CountTeams() const {
    TeamCounts counts;
    for (MatchPlayer* c : LivePlayers()) {
        counts.teamA += c->team == TeamID::TeamA;
        counts.teamB += c->team == TeamID::TeamB;
    }
    return counts;
}

// Characters without a team count only in total, which can therefore exceed teamA plus teamB.
GameController::AliveCounts GameController::CountAlive() const {
    AliveCounts counts;
    for (MatchPlayer* c : LivePlayers()) {
        if (!c->IsAlive()) continue;
        ++counts.total;
        counts.teamA += c->team == TeamID::TeamA;
        counts.teamB += c->team == TeamID::TeamB;
    }
    return counts;
}

// Skips references whose character is gone. The raw pointers are meant for immediate use, so call
// this again and do not store the list.
std::vector<MatchPlayer*> GameController::LivePlayers() const {
    std::vector<MatchPlayer*> live;
    live.reserve(OtherPlayers.size());
    for (const PlayerRef& p : OtherPlayers)
        if (MatchPlayer* c = p.get()) live.push_back(c);
    return live;
}

MatchPlayer* GameController::GetPlayerByPVID(int32_t viewId) const {
    for (MatchPlayer* c : LivePlayers())
        if (c->viewId() == viewId) return c;
    return nullptr;
}

// With the hook set, any team other than None and TeamA is asked for as TeamB. Without it, fixed
// colours stand in and the unset hook is logged.
glm::vec4 GameController::GetTeamColor(TeamID team) const {
    if (team == TeamID::None) return {1, 0, 0, 1};
    if (auto& f = MatchHooks::Get().teamColor) return f(team == TeamID::TeamA ? TeamID::TeamA : TeamID::TeamB);
    LogUnsetHook("teamColor");
    return team == TeamID::TeamA ? glm::vec4(0.2f, 0.4f, 1, 1) : glm::vec4(1, 0.5f, 0.1f, 1);
}

// None matches nobody, so players without a team are not mates of each other. Before our character
// exists the answer is false.
bool GameController::IsTeamMate(TeamID team) const {
    return OurPlayer && team == OurPlayer->team && team != TeamID::None;
}

}  // namespace game
