#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Routine.h"
#include "game/match/MatchPlayer.h"
#include "game/match/TeamID.h"
#include "game/modes/ModeOutcome.h"

namespace net {
class NetworkView;
}
namespace game {

class MatchContext;

enum class PBSessionStatus : uint8_t { None = 0, Waiting = 1, Playing = 2, Finished = 3 };
enum class PlantBombStatus : uint8_t { Waiting = 0, Dropped = 1, Hold = 2, Planted = 3 };
enum class BombPlantSiteId : uint8_t { SiteA = 0, SiteB = 1 };

const char* ToString(PBSessionStatus status);
const char* ToString(PlantBombStatus status);

// A place where the bomb can be planted: a circle on the floor.
struct BombPlantZone {
    BombPlantSiteId suteId = BombPlantSiteId::SiteA;
    glm::vec3 BombPlantPoint{0};
    static constexpr float kRadius = 3.0f;
    bool Contains(glm::vec3 p) const;
};

// Whether our player holds the interact button (E, or the script's plant and defuse).
inline engine::AppLocal<bool> BombInteractHeld;

// The bomb. Team B picks it up by touching it, carries it into a plant zone and plants it by
// holding the interact button; team A defuses a planted bomb by holding the button beside
// it. The master decides every change (a client only asks, and the master checks the team,
// the bomb's status, the zone, the distance and the time held), writes the room's
// "bmbstatus", "pbowner" and "planttime", and sends the whole state to everyone.
class PlantingBomb : public engine::Component {
public:
    static constexpr int32_t kSceneViewId = 44;
    static constexpr float kTouchRadius = 1.4f, kCheckSlack = 3.0f;
    static constexpr double kPlantSeconds = 3.0;
    static constexpr double kDefuseStep = 0.3, kDefuseSeconds = 10.0;
    static constexpr double kFuseSeconds = 42.0;
    static constexpr double kBlastAfter = 42.0 + 0.15 + 1.9 + 0.3;  // the explosion ends the round
    static constexpr float kResetHeight = -40;

    static inline engine::OneOfAKind<PlantingBomb> instance;
    static inline engine::AppLocal<engine::Event<PlayerRef>> BombPickedUp;
    static inline engine::AppLocal<engine::Event<>> BombDropped;
    static inline engine::AppLocal<engine::Event<>> BombPlanted;
    static inline engine::AppLocal<engine::Event<>> BombExploded;
    static inline engine::AppLocal<engine::Event<>> DiffuseStarted;
    static inline engine::AppLocal<engine::Event<float>> DiffuseProgress;  // percent
    static inline engine::AppLocal<engine::Event<>> DiffuseFinished;
    static inline engine::AppLocal<engine::Event<>> DiffuseCanceled;

    PlantBombStatus status = PlantBombStatus::Waiting;
    PlayerRef currentOwner;
    double plantTime = -1;  // server time of planting, -1 when not planted
    int plantZone = -1;
    glm::vec3 bombStartPoint{0};
    std::vector<BombPlantZone> BombPlantZones;
    // Shown on every client: who defuses (view id, 0 for nobody) and how far, in percent.
    int32_t defuserViewId = 0;
    float defusePercent = 0;
    float plantPercent = 0;  // the master's count of our carrier's hold, as told

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    bool pickable() const { return status < PlantBombStatus::Hold; }
    double ExplosionIn() const;  // seconds until the blast, -1 when not planted
    int ZoneAt(glm::vec3 p) const;

    // The master: back to the start point, for everyone.
    void MasterReset();
    // The master: tell one player (a late joiner) how the bomb lies.
    void SendStateTo(int32_t actor);

private:
    void MasterSendState();
    void ApplyState(uint8_t status, int32_t carrier, double plantTime, int8_t zone, glm::vec3 pos);
    void OnPickUpRequest(int32_t viewId, int32_t sender);
    void OnHold(bool holding, int32_t sender);
    void MasterTick(double dt);
    void OnPlayerGone(MatchPlayer* player);

    net::NetworkView* view_ = nullptr;
    engine::EventSubscriptions events_;
    glm::vec3 lastCarrierPos_{0};
    double lastRequest_ = -1, lastHoldSent_ = -1;
    bool holdSent_ = false;
    // The master's count: who holds the button (by actor), how long, the defuse's ticks.
    int32_t holdingActor_ = 0;
    double plantHeld_ = 0, defuseClock_ = 0;
    int defuseTicks_ = 0;
    bool blastDone_ = false;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

// The rounds of plant the bomb: a round of 150 s starts once there are enough players; team
// A wins it when the time runs out or the bomb is defused, team B when the bomb explodes;
// the first to 3 round wins takes the match. The round state lives in room properties that
// only the master writes ("sstat", "stk", "tasc", "tbsc"), so a late joiner and a new master
// read it; a round is decided once, only while it is being played.
class PlantBombManager : public engine::Component {
public:
    static constexpr int32_t kSceneViewId = 43;
    static constexpr int MAXScoreForGameWin = 3;
    static constexpr double raundDuration = 150;

    static inline engine::OneOfAKind<PlantBombManager> instance;
    static inline engine::AppLocal<engine::Event<>> PlantBombSessionStarted;
    static inline engine::AppLocal<engine::Event<uint8_t, uint8_t>> ScoreUpdated;
    static inline engine::AppLocal<engine::Event<TeamID>> SessionFinished;
    static inline engine::AppLocal<engine::Event<TeamID>> GameFinished;

    int minPlayersCount = 3;  // the maps' value: two players start the match
    uint8_t teamAscore = 0, teamBscore = 0;
    TeamID winnerTeam = TeamID::None;
    double sessionStartTime = -1;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    PBSessionStatus status() const;
    double TimeLeft() const;  // of the round; 150 while not playing
    int round() const { return teamAscore + teamBscore + 1; }
    bool gameOver() const { return gameOver_; }

    // The master: the round ends with `winner` (once per round, only while playing).
    void FinishRound(TeamID winner);

private:
    void OnPlayerJoined(MatchPlayer* player);
    void OnMasterSwitched();
    void ReadRoom();
    void OnSessionFinished(uint8_t winner, uint8_t a, uint8_t b);
    engine::Routine NextRoundRoutine(bool master);
    void StartRound();
    void EndGame();

    net::NetworkView* view_ = nullptr;
    engine::EventSubscriptions events_;
    double finishedRound_ = -2;  // the start time of the round this master has decided
    bool gameOver_ = false;
    bool nextRoundPending_ = false;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

// Makes the manager and the bomb of the loaded plant-the-bomb map at its "BombStartPoint"
// and "BombPlantZones". False when the map has neither.
bool AddPlantBomb(engine::App& app);

}  // namespace game
