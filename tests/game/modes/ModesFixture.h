#pragma once
#include <functional>
#include <optional>

#include "game/economy/LocalStore.h"
#include "game/hud/GameWindow.h"
#include "game/hud/ResultsTable.h"
#include "game/match/GameController.h"
#include "game/modes/ModeOutcome.h"
#include "net/client/NetSession.h"
#include "tests/support/CharacterScenario.h"

namespace game::scenario {

// What client i's App holds of a mode: runs `read` with that App current.
template <class F>
auto Read(MatchHarness& h, int i, F read) {
    decltype(read()) out{};
    h.As(i, [&] { out = read(); });
    return out;
}

inline ModeOutcome LastOutcome(MatchHarness& h, int i) {
    return Read(h, i, [] { return *ModeOutcomes::last; });
}

inline int Coins(MatchHarness& h, int i) {
    return Read(h, i, [] { return LocalStore::currencyBalance(); });
}

// The results table client i shows, or an empty record with no table.
inline std::optional<ShownResults> ShownTable(MatchHarness& h, int i) {
    return Read(h, i, [] {
        GameWindow* gw = GameWindow::instance.get();
        const ResultsTable* t = gw ? gw->shownTable() : nullptr;
        return t ? std::optional<ShownResults>(t->results()) : std::nullopt;
    });
}

inline bool IsMasterClient(MatchHarness& h, int i) {
    return Read(h, i, [] { return net::NetSession::Get()->isMasterClient(); });
}

inline void Kill(MatchHarness& h, int attacker, int victim) {
    h.As(attacker, [&] { SeenBy(h, attacker, victim)->health().rootReceiver()->Damage(250, Own(h, attacker)->viewId()); });
}

// The index of a client whose character is of `team` (the first after `after`), or -1.
inline int OfTeam(MatchHarness& h, TeamID team, int after = -1) {
    for (int i = after + 1; i < h.clientCount(); ++i)
        if (h.alive(i) && Own(h, i) && Own(h, i)->team == team) return i;
    return -1;
}

}  // namespace game::scenario
