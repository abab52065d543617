#pragma once
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "game/match/MatchPlayer.h"
#include "game/match/TeamID.h"
#include "game/modes/ModeOutcome.h"

namespace net {
class NetworkView;
}
namespace game {

class MatchContext;

enum class SecretCaseID : uint8_t { CaseA = 0, CaseB = 1 };  // team A's case, team B's case
enum class CaseState : uint8_t { AtBase = 0, Captured = 1, Dropped = 2 };

const char* ToString(CaseState state);
inline TeamID TeamOfCase(SecretCaseID id) { return id == SecretCaseID::CaseA ? TeamID::TeamA : TeamID::TeamB; }

class CaptureFlagManager;

// A team's case: it waits at its base, an enemy who touches it carries it on the back, a
// carrier who falls drops it where they stood, and a dropped case goes home by itself after
// 30 s. The case is a room object: the master decides every change of hands (a pick-up is a
// request to the master, so of two players touching it at once one carries it) and tells
// everyone; the return after a drop runs on every client from the server time of the drop.
class SecretCase : public engine::Component {
public:
    static constexpr int32_t kSceneViewIdA = 41, kSceneViewIdB = 42;
    static constexpr double kDropPeriod = 30;       // seconds a dropped case lies
    static constexpr float kTouchRadius = 1.4f;     // metres from the case that pick it up
    static constexpr float kBaseRadius = 2.5f;      // metres from the own base that secure it
    static constexpr float kCheckSlack = 3.0f;      // the master's allowance for stream lag
    static constexpr float kResetHeight = -40;
    static constexpr double kRequestEvery = 0.3;    // seconds between repeated requests

    static inline engine::AppLocal<engine::Event<SecretCase*>> FlagDropped;
    static inline engine::AppLocal<engine::Event<SecretCase*>> FlagReturnedAfterDrop;

    SecretCaseID caseId = SecretCaseID::CaseA;
    glm::vec3 startPos{0};
    CaseState caseState = CaseState::AtBase;
    PlayerRef currentOwner;
    double phDropTime = -1000;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    bool pickable() const { return caseState != CaseState::Captured; }
    TeamID team() const { return TeamOfCase(caseId); }
    // The fill of the return countdown over a dropped case: 0 at the drop, 1 when it returns.
    float dropFill() const;
    net::NetworkView& view() const { return *view_; }

    // Ask the master for the case for our own character `player`.
    void RequestPickUp(MatchPlayer& player);
    // The master: the carrier fell or left; drop the case at `where` for everyone.
    void MasterDrop(glm::vec3 where);
    // The master: tell the player of `actor` how the case lies (a late joiner).
    void SendStateTo(int32_t actor);
    // Back to the base (every client: a secure, a win, the end of a drop).
    void ResetCase();

private:
    void OnPickUpRequest(int32_t viewId);
    void OnSetOwner(int32_t viewId);
    void OnDrop(double time, glm::vec3 where);
    void Place(glm::vec3 position);

    net::NetworkView* view_ = nullptr;
    double lastRequest_ = -1;
    glm::vec3 lastCarrierPos_{0};
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

// The capture-the-flag rules of a map: starts the match once there are two players, counts
// the points on the master (a secure is a request the master checks), ends the match at 3
// points (once, whatever late score messages arrive) and starts counting again from 0 : 0.
class CaptureFlagManager : public engine::Component {
public:
    static constexpr int32_t kSceneViewId = 40;  // the modes use 40..49
    static constexpr int maxSecretsCount = 3;
    static constexpr double kWinDelay = 0.75, kResetDelay = 0.3;

    static inline engine::OneOfAKind<CaptureFlagManager> instance;
    static inline engine::AppLocal<engine::Event<SecretCase*>> FlagCaptured;
    static inline engine::AppLocal<engine::Event<SecretCase*>> FlagSecured;
    static inline engine::AppLocal<engine::Event<SecretCase*>> FlagReturned;
    static inline engine::AppLocal<engine::Event<uint8_t, uint8_t>> ScoreUpdated;
    static inline engine::AppLocal<engine::Event<>> CaptureFlagGameSessionStarted;

    int minPlayersCount = 3;
    uint8_t teamAscore = 0, teamBscore = 0;
    std::array<engine::Ref<SecretCase>, 2> cases;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool isInitialized() const;  // the room's "cf": the match has started
    SecretCase* GetSecretCase(SecretCaseID id) const { return cases[size_t(id)].get(); }
    void Register(SecretCase& c) { cases[size_t(c.caseId)] = engine::Ref<SecretCase>(&c); }
    bool winPending() const { return winPending_; }  // from a win until the points read 0 : 0

    // Our own carrier reached its base: ask the master for the point.
    void RequestSecure(SecretCaseID id);

private:
    void OnPlayerJoined(MatchPlayer* player);
    void OnPlayerGone(MatchPlayer* player);
    void CheckStart();
    void OnSecureRequest(uint8_t id, int32_t sender);
    void OnSecured(uint8_t id);
    void OnScores(uint8_t a, uint8_t b);
    engine::Routine WinRoutine(TeamID winner);
    void SendScores();

    net::NetworkView* view_ = nullptr;
    engine::EventSubscriptions events_;
    bool winHandled_ = false;  // until a pair below the winning points arrives
    bool winPending_ = false;
    double lastSecureRequest_ = -1;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

// Makes the manager and the two cases of the loaded capture-the-flag map at its flag bases
// ("FlagBaseA", "FlagBaseB"). False when the map has no bases.
bool AddCaptureFlag(engine::App& app);

}  // namespace game
