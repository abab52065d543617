#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/match/TeamID.h"

namespace game {

// What the match knows of a player's character: its team, its network identity, whether it
// lives, and the scoring calls the match makes on our own character. The character layer
// implements it; the match registry holds characters only through it.
class MatchPlayer : public engine::Component {
public:
    TeamID team = TeamID::UnDef;  // from element 0 of the spawn data when first read

    virtual int32_t viewId() const = 0;
    virtual int32_t ownerActor() const = 0;
    virtual bool IsAlive() const = 0;

    // Our own character only: a kill of `victim` (nullptr once it has left), an assist, a death.
    virtual void HandleFrag(MatchPlayer* victim) = 0;
    virtual void HandleKillAssist() = 0;
    virtual void HandleMyDeath() = 0;
    // Our own character only: the match starts again after the results.
    virtual void OnRestartMatch() = 0;
};

// How the match holds and hands out players: a handle that reads as empty once the
// character is gone, so a late reader never reaches a destroyed one (nor a new character
// that took its place).
using PlayerRef = engine::Ref<MatchPlayer>;

}  // namespace game
