#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tests/support/MatchHarness.h"
#include "game/character/CharacterMotor.h"
#include "game/match/GameController.h"
#include "game/character/Characters.h"

namespace game {

// Short ways to reach the characters of a MatchHarness room.
namespace scenario {

inline GameController* Controller(MatchHarness& h, int i) {
    GameController* gc = nullptr;
    h.As(i, [&] { gc = GameController::instance.get(); });
    return gc;
}

// Client i's own character.
inline CharacterMotor* Own(MatchHarness& h, int i) {
    GameController* gc = Controller(h, i);
    return gc ? OurCharacter(gc) : nullptr;
}

// Client i's copy (or own) of the character of client `owner`.
inline CharacterMotor* SeenBy(MatchHarness& h, int i, int owner) {
    CharacterMotor* theirs = Own(h, owner);
    GameController* gc = Controller(h, i);
    return theirs && gc ? CharacterByViewId(gc, theirs->viewId()) : nullptr;
}

// Quick match for every client, then steps until each sees every character.
inline bool Gather(MatchHarness& h, int clients, GameMode mode) {
    for (int i = 0; i < clients; ++i) {
        h.AddClient();
        if (!h.QuickMatch(i, mode)) return false;
    }
    return h.StepUntil([&] {
        for (int i = 0; i < clients; ++i)
            for (int j = 0; j < clients; ++j)
                if (!SeenBy(h, i, j)) return false;
        return true;
    });
}

// A room of `clients` in team fight whose client 0 then plays `script` for `seconds`
// (each line `<seconds> <command>`); false when either fails.
inline bool GatherAndPlay(MatchHarness& h, int clients, const std::string& script, double seconds) {
    if (!Gather(h, clients, GameMode::TeamFight)) return false;
    std::vector<std::string> errors;
    if (!h.client(0).script().Load(script, errors)) return false;
    h.Run(seconds);
    return true;
}

// Every client's view of `owner`'s character passes the check.
inline bool AllSee(MatchHarness& h, int owner, const std::function<bool(const CharacterMotor&)>& check) {
    for (int i = 0; i < h.clientCount(); ++i) {
        CharacterMotor* c = SeenBy(h, i, owner);
        if (!c || !check(*c)) return false;
    }
    return true;
}

}  // namespace scenario

}  // namespace game
