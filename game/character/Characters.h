#pragma once
#include <cstdint>
#include <vector>

#include "game/character/CharacterBlobShadow.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterScoring.h"
#include "game/character/CharacterSync.h"
#include "game/match/GameController.h"

namespace game {

// The character as the layers above it see it: the hub with its parts, and the match
// registry's players as characters (the registry itself, in game/match, knows them only
// as MatchPlayer).
inline CharacterMotor* AsCharacter(MatchPlayer* player) { return dynamic_cast<CharacterMotor*>(player); }

// Our own character in the current match, or nullptr.
inline CharacterMotor* OurCharacter(const GameController* gc) { return gc ? AsCharacter(gc->OurPlayer.get()) : nullptr; }
inline CharacterMotor* OurCharacter() { return OurCharacter(GameController::instance.get()); }

// Every character of the room, ours included, in start order.
inline std::vector<CharacterMotor*> RoomCharacters(const GameController* gc) {
    std::vector<CharacterMotor*> out;
    if (!gc) return out;
    out.reserve(gc->OtherPlayers.size());
    for (const PlayerRef& p : gc->OtherPlayers)
        if (CharacterMotor* c = AsCharacter(p.get())) out.push_back(c);
    return out;
}

// The character with this network view id, or nullptr.
inline CharacterMotor* CharacterByViewId(const GameController* gc, int32_t viewId) {
    return gc ? AsCharacter(gc->GetPlayerByPVID(viewId)) : nullptr;
}

}  // namespace game
