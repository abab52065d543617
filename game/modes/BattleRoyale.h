#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Routine.h"
#include "game/match/MatchPlayer.h"
#include "game/match/TeamID.h"
#include "game/modes/ModeOutcome.h"

namespace game {

class MatchContext;

// The lobby of a battle-royale map: players gather inside its fence for 30 s from the room's
// start time, unhurt; then the master closes the room and starts the fight (at once when the
// room is full). With fewer than two players at the end everyone goes back to the menu.
// A new master counts on from the room's start time while the lobby still waits.
class BattleRoyaleLobby : public engine::Component {
public:
    static constexpr double kWaitSeconds = 30;
    static constexpr double kStartDelay = 0.5;
    static constexpr double kLateQuitDelay = 2.1;

    static inline engine::OneOfAKind<BattleRoyaleLobby> instance;

    double countdown = kWaitSeconds;  // seconds left, as shown
    bool notEnoughPlayers = true;     // fewer than two registered characters
    std::vector<std::string> playerNames;  // the registry's nick names, in its order

    void Awake() override;
    void OnDestroy() override;

    static bool isWaiting();
    bool borderShown() const;

private:
    engine::Routine CountDownRoutine(bool restarted);
    engine::Routine StartFightRoutine();
    void RestartCountdown(bool restarted);
    void RefreshPlayers();
    void OnFightStarted();

    engine::EventSubscriptions events_;
    engine::RoutineId countdown_ = 0;
    bool starting_ = false;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

// What each player earns in battle royale, and the outcome of the fight on every client:
// solo, by kills and assists at the end (more for the winner); in teams, a reward at our
// own fall and a bonus for everyone at the end.
class BattleRoyaleResults : public engine::Component {
public:
    static inline engine::OneOfAKind<BattleRoyaleResults> instance;

    int xp = 0, coins = 0;  // team battle royale: the running totals shown
    bool isActivated = false;  // our player has seen the table (fell or the fight ended)

    void Awake() override;
    void OnDestroy() override;

private:
    void OnKilled(MatchPlayer* player);
    void OnSoloFinished(MatchPlayer* winner);
    void OnTeamsFinished(TeamID team);

    engine::EventSubscriptions events_;
    bool fellPaid_ = false, finished_ = false;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

// The lobby and the results of a battle-royale map scene.
void AddBattleRoyale(engine::App& app);

}  // namespace game
