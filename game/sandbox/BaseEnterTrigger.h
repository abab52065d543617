#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "game/match/TeamID.h"

namespace engine {
class App;
}

namespace game {

class MatchContext;

// A barrier at a team's base: gone on the clients of that team's players, in place (with
// its collider) on everyone else's. What touching it does is the map's (its collider and
// tags).
class BaseEnterTrigger : public engine::Component {
public:
    static constexpr const char* kPrefix = "BaseEnterTrigger_";  // + "TeamA" or "TeamB"

    TeamID team = TeamID::None;

    explicit BaseEnterTrigger(TeamID t = TeamID::None) : team(t) {}
    void Awake() override;
    void Start() override;
    void OnDestroy() override { subscriptions_.Clear(); }

private:
    void OnOurPlayerCreated();
    engine::EventSubscriptions subscriptions_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

// Puts a barrier on every map object named `BaseEnterTrigger_<team>`; returns how many.
int AddBaseEnterTriggers(engine::App& app);

}  // namespace game
