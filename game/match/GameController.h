#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/EventSubscriptions.h"
#include "game/match/GameConfigData.h"
#include "game/match/MatchPlayer.h"
#include "game/match/TeamID.h"
#include "game/util/FrameRateMeter.h"

namespace net {
class NetworkView;
}
namespace game {

class MatchContext;
enum class CameraMode : int32_t { FPS = 0, TPS = 1 };

struct TeamsScores {
    int16_t TeamAScore = 0;
    int16_t TeamBScore = 0;
};

// The match controller of a map scene: establishes the room's start time, has the team
// chosen, spawns the local character, keeps the registry of every character in the room,
// the team scores and the match clock, detects the end of a battle royale and takes the
// player back to the menu. Its network view is a scene view that every client shares.
class GameController : public engine::Component {
public:
    static constexpr int32_t kSceneViewId = 1;

    static inline engine::OneOfAKind<GameController> instance;
    static inline engine::AppLocal<GameConfigData> gameConfigData;
    static inline engine::AppLocal<double> serverTime;
    static constexpr bool isMobile = false;  // the desktop client: mouse and keyboard

    static inline engine::AppLocal<engine::Event<PlayerRef>> PlayerJoined;
    static inline engine::AppLocal<engine::Event<PlayerRef>> PlayerDisconnected;
    static inline engine::AppLocal<engine::Event<PlayerRef>> OurPlayerCreated;
    static inline engine::AppLocal<engine::Event<PlayerRef>> PlayerKilled;
    static inline engine::AppLocal<engine::Event<>> BattleRoyaleStarted;
    static inline engine::AppLocal<engine::Event<>> ContinueMatch;
    static inline engine::AppLocal<engine::Event<PlayerRef>> BattleRoyalePvPFinished;  // empty: nobody won
    static inline engine::AppLocal<engine::Event<TeamID>> BattleRoyaleTeamsFinished;
    static inline engine::AppLocal<engine::Event<>> MatchFinished;
    // Battle royale's lobby: true from the map's load until the fight starts (false in every
    // other game type). Nobody takes damage and no winner is looked for meanwhile.
    static inline engine::AppLocal<bool> battleRoyaleWaiting;

    std::vector<PlayerRef> OtherPlayers;  // every character, ours included, in start order
    PlayerRef OurPlayer;
    double TimeUntilTheEndOfLevel = 0;
    CameraMode cameraMode = CameraMode::TPS;
    TeamsScores teamScores;
    double gameStartTime = -1;
    bool battleRoyaleMatchFinished = false;
    int32_t prevMatchIndex = -1;
    int32_t matchIndex = -1;
    double t = 0;
    FrameRateMeter fpsMeter;  // the match's frame rate, on the unscaled clock

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnCompletelyConnected();
    void CreateOurPlayer();
    void OnPlayerConnected(MatchPlayer* player);
    void OnPlayerDisconnected(MatchPlayer* player);
    void HandleSomePlayerKilled(MatchPlayer* player, int32_t killerid, int32_t assistantId);
    void AddTeamScore(int score, TeamID team);
    void SyncTeamScore();
    void CheckBattleRoyaleAlive();
    void StartBattleRoyaleGame();
    void CaptureFlagMatchFinished() { MatchTimeEnded(); }
    void OnClickPlayAgain();
    void GoToMainMenu();
    void JustGoToMainMenu();
    void CheckMatchEndTime();
    void MatchTimeEnded();

    // The registered players that still live, in start order.
    std::vector<MatchPlayer*> LivePlayers() const;
    struct TeamCounts {
        int teamA = 0, teamB = 0;
        // The side a newcomer balances onto: team B when it has fewer, else team A.
        TeamID Smaller() const { return teamB < teamA ? TeamID::TeamB : TeamID::TeamA; }
    };
    TeamCounts CountTeams() const;  // registered characters per team
    struct AliveCounts {
        int total = 0, teamA = 0, teamB = 0;
    };
    AliveCounts CountAlive() const;  // registered characters with hit points left
    MatchPlayer* GetPlayerByPVID(int32_t viewId) const;
    glm::vec4 GetTeamColor(TeamID team) const;
    bool IsTeamMate(TeamID team) const;

    net::NetworkView& view() const { return *view_; }

private:
    engine::Routine StartTimeRoutine();
    engine::Routine StartMatchRoutine();
    void JoinTeamWithoutPanel();
    void SendScores();
    void OnStartBattleRoyale();
    void OnMasterSwitched();

    net::NetworkView* view_ = nullptr;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
    engine::EventSubscriptions events_;
};

}  // namespace game
