#pragma once
#include "engine/core/AppLocal.h"
#include "game/match/GameMode.h"

namespace engine {
class App;
}
namespace net {
class NetSession;
}
namespace game {

class ArenaScript;
class GameController;
class MultiplayerController;

// The collaborators of a match, for one App: the match controller, the session
// controller, the arena of the loaded map, the network session and the game type. A game
// component takes its App's context once (in Awake) and asks it from then on, instead of
// looking each collaborator up through the current App on every use; twenty clients in one
// process each have their own. Each answer may be null while that collaborator is absent
// (no match scene loaded, no session yet), so it is asked each time, never kept.
class MatchContext {
public:
    static MatchContext& Of(engine::App& app);

    GameController* controller() const;
    MultiplayerController* session() const;
    ArenaScript* arena() const;
    net::NetSession* network() const;
    GameMode mode() const;

private:
    engine::App* app_ = nullptr;
    static engine::AppLocal<MatchContext> slot_;
};

}  // namespace game
