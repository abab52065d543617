/*
 * Keeps one character's kill, assist, death and point counters and mirrors them to the other
 * clients. The owner's handlers change the counters first and then call SyncProps, which sends all
 * four as whole totals, so a receiver simply overwrites its fields and needs no earlier message.
 * Points also go to the team's score through the match controller.
 */
#include "game/character/CharacterScoring.h"

#include <algorithm>
#include <limits>

#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {
constexpr int kFragPoints = 10;
constexpr int kAssistPoints = 5;
// More than twice killed by the same player: the next kill of that player is revenge.
constexpr int kRevengeKills = 3;

// Stops at 255 instead of wrapping: 254 becomes 255 and 255 stays, where plain uint8_t arithmetic
// would return to 0.
uint8_t Incremented(uint8_t counter) { return counter == 255 ? counter : uint8_t(counter + 1); }
}  // namespace

void CharacterScoring::Awake() {
    match_ = &MatchContext::Of(app());
    motor_ = GetComponent<CharacterMotor>();
    view_ = GetComponentInParent<net::NetworkView>();
    if (!view_) return;
    view_->OnRpc("SynsPropsR", net::Sender::Owner,
                 [this](uint8_t frags, uint8_t assists, uint8_t deaths, int32_t points) {
                     fragsCount = frags;
                     killAssistsCount = assists;
                     deathCount = deaths;
                     score = points;
                     // SyncProps sends to Others, so the owner's own changes do not raise this
                     // event here.
                     PropsUpdated->Invoke(motor_);
                 });
}

void CharacterScoring::SyncProps() {
    if (!view_ || !view_->isMine()) return;
    view_->Rpc("SynsPropsR", net::RpcTarget::Others, fragsCount, killAssistsCount, deathCount, score);
}

void CharacterScoring::HandleFrag(MatchPlayer* myEnemy) {
    fragsCount = Incremented(fragsCount);
    AddScore(kFragPoints);
    SyncProps();
    if (!myEnemy) return;
    std::vector<MyKiller>& myKillers = motor_->health().myKillers;
    auto it = std::find_if(myKillers.begin(), myKillers.end(),
                           [&](const MyKiller& k) { return k.id == myEnemy->viewId(); });
    // Two recorded kills by this enemy change nothing; from three on the frag is revenge, and
    // erasing the entry makes the count start afresh.
    if (it != myKillers.end() && it->killsCount >= kRevengeKills) {
        Revenge.Invoke(dynamic_cast<CharacterMotor*>(myEnemy));
        SyncProps();
        myKillers.erase(it);
    }
}

void CharacterScoring::HandleKillAssist() {
    killAssistsCount = Incremented(killAssistsCount);
    AddScore(kAssistPoints);
    KillAssist.Invoke();
    SyncProps();
}

void CharacterScoring::HandleMyDeath() {
    deathCount = Incremented(deathCount);
    SyncProps();
}

// The sum is taken in 64 bits and clamped: 2147483640 plus 10 ends at 2147483647, while the team
// still gets the full 10. Nothing is sent from here, so the caller follows with SyncProps.
void CharacterScoring::AddScore(int points) {
    const int64_t sum = int64_t(score) + points;
    score = int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
    if (GameController* gc = match_->controller()) gc->AddTeamScore(points, motor_->team);
}

void CharacterScoring::ResetFragsCount() {
    fragsCount = 0;
    deathCount = 0;
    killAssistsCount = 0;
    score = 0;
    CharacterHealth& health = motor_->health();
    health.damagers.clear();
    health.LastKiller.reset();
    SyncProps();
}

}  // namespace game
