#pragma once
#include <cstdint>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace net {
class NetworkView;
}
namespace game {

class MatchContext;
class CharacterMotor;
class MatchPlayer;

// The scoring counters of a character for team fight and free-for-all: kills, assists,
// deaths and points of the current period. Each client changes only its own character's
// counters and tells the others the new totals with "SynsPropsR", so they never conflict.
class CharacterScoring : public engine::Component {
public:
    uint8_t fragsCount = 0;
    uint8_t killAssistsCount = 0;
    uint8_t deathCount = 0;
    int32_t score = 0;

    engine::Event<> KillAssist;
    engine::Event<CharacterMotor*> Revenge;
    static inline engine::AppLocal<engine::Event<CharacterMotor*>> PropsUpdated;

    void Awake() override;

    // Owner only.
    void HandleFrag(MatchPlayer* myEnemy);
    void HandleKillAssist();
    void HandleMyDeath();
    void AddScore(int points);
    void ResetFragsCount();
    void SyncProps();  // "SynsPropsR" to the others

private:
    CharacterMotor* motor_ = nullptr;  // the hub on this same object
    net::NetworkView* view_ = nullptr;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
