#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OneOfAKind.h"
#include "game/match/GameConfigData.h"
#include "game/match/TeamID.h"

class CharacterMotor;
namespace net {
class NetworkView;
}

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

    static inline engine::AppLocal<engine::Event<CharacterMotor*>> PlayerJoined;
    static inline engine::AppLocal<engine::Event<CharacterMotor*>> PlayerDisconnected;
    static inline engine::AppLocal<engine::Event<CharacterMotor*>> OurPlayerCreated;
    static inline engine::AppLocal<engine::Event<CharacterMotor*>> PlayerKilled;
    static inline engine::AppLocal<engine::Event<>> BattleRoyaleStarted;
    static inline engine::AppLocal<engine::Event<>> ContinueMatch;
    static inline engine::AppLocal<engine::Event<CharacterMotor*>> BattleRoyalePvPFinished;
    static inline engine::AppLocal<engine::Event<TeamID>> BattleRoyaleTeamsFinished;
    static inline engine::AppLocal<engine::Event<>> MatchFinished;

    std::vector<CharacterMotor*> OtherPlayers;  // every character, ours included, in start order
    CharacterMotor* OurPlayer = nullptr;
    double TimeUntilTheEndOfLevel = 0;
    CameraMode cameraMode = CameraMode::TPS;
    TeamsScores teamScores;
    double gameStartTime = -1;
    bool battleRoyaleMatchFinished = false;
    int32_t prevMatchIndex = -1;
    int32_t matchIndex = -1;
    double t = 0;
    float FpsUpdateInterval = 0.5f;
    float accum = 0;
    int frames = 0;
    float timeLeft = 0.5f;
    int32_t currnetFPS = 0;
    int32_t minFPS = 1000;
    int32_t maxFPS = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnCompletlyConnected();
    void CreateOurPlayer();
    void OnPlayerConnected(CharacterMotor* player);
    void OnPlayerDisconnected(CharacterMotor* player);
    void HandleSomePlayerKilled(CharacterMotor* player, int32_t killerid, int32_t assistentId);
    void AddTeamScore(int score, TeamID team);
    void SyncTeamScore();
    void CheckBattleRoyaleAlives();
    void StartBattleRoyaleGame();
    void CaptureFlagMatchFinished() { MatchTimeEnded(); }
    void OnClickPlayAgain();
    void GoToMainMenu();
    void JustGoToMainMenu();
    void CheckMatchEndTime();
    void MatchTimeEnded();

    const std::vector<CharacterMotor*>& AllPlayers() const { return OtherPlayers; }
    struct TeamCounts {
        int teamA = 0, teamB = 0;
        // The side a newcomer balances onto: team B when it has fewer, else team A.
        TeamID Smaller() const { return teamB < teamA ? TeamID::TeamB : TeamID::TeamA; }
    };
    TeamCounts CountTeams() const;  // registered characters per team
    CharacterMotor* GetPlayerByPVID(int32_t viewId) const;
    glm::vec4 GetTeamColor(TeamID team) const;
    bool IsTeamMate(TeamID team) const;

    net::NetworkView& view() const { return *view_; }

private:
    engine::Routine StartTimeRoutine();
    engine::Routine StartMatchRoutine();
    void JoinTeamWithoutPanel();
    void UpdateFpsMeter();
    void SendScores();
    void OnStartBattleRoyale();
    void OnMasterSwitched();

    net::NetworkView* view_ = nullptr;
    uint64_t masterSub_ = 0;
};
