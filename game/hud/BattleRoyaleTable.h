#pragma once
#include <memory>
#include <vector>

#include "engine/core/EventSubscriptions.h"
#include "engine/core/Tweens.h"
#include "game/hud/BattleRoyaleRowFinale.h"
#include "game/hud/ResultsTable.h"
#include "game/match/GameMode.h"
#include "game/match/MatchPlayer.h"

namespace game {

struct ModeOutcome;

// What the two battle-royale tables share: they follow the fight of their own game type
// (every kill; departures and score changes once the table is active; the mode's outcomes),
// have no "play again", and grow in over the killer window.
class BattleRoyaleTable : public ResultsTable {
public:
    void OnDestroy() override { events_.Clear(); }
    bool isActivated = false;  // we fell, or the fight is over

protected:
    void FollowFight(GameMode mode);
    virtual void OnKilled(MatchPlayer* player) = 0;
    virtual void OnOutcome(const ModeOutcome& outcome) = 0;
    virtual void Refresh() = 0;
    // From `from` to full size over `seconds` after `delay`; out of sight until it starts,
    // then it takes the killer window's place.
    void Grow(float from, double delay, double seconds);
    bool Ours(const MatchPlayer* player) const;

    std::vector<std::unique_ptr<BattleRoyaleRowFinale>> rows_;
    engine::TweenId growth_ = 0;
    engine::EventSubscriptions events_;
};

}  // namespace game
