// The scoring counters of a character for team fight and free-for-all: kills, assists,
// deaths and points of the current period. Each client changes only its own character's
// counters and tells the others the new totals with "SynsPropsR", so they never conflict.
#include <algorithm>
#include <limits>

#include "game/character/CharacterMotor.h"
#include "game/match/GameController.h"
#include "game/match/MatchHooks.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {
constexpr int kFragPoints = 10;
constexpr int kAssistPoints = 5;
// More than twice killed by the same player: the next kill of that player is revenge.
constexpr int kRevengeKills = 3;

uint8_t Incremented(uint8_t counter) { return counter == 255 ? counter : uint8_t(counter + 1); }
}  // namespace

void CharacterMotor::RegisterScoringCalls() {
    view_->OnRpc("SynsPropsR", net::Sender::Owner,
                 [this](uint8_t frags, uint8_t assists, uint8_t deaths, int32_t score) {
                     fragsCount = frags;
                     playerInfo.killAssistsCount = assists;
                     playerInfo.deathCount = deaths;
                     playerInfo.score = score;
                     if (auto& f = MatchHooks::Get().refreshFragsDisplay) f();
                     PropsUpdated->Invoke(this);
                 });
}

void CharacterMotor::SyncProps() {
    if (!view_ || !isMine()) return;
    view_->Rpc("SynsPropsR", net::RpcTarget::Others, fragsCount, playerInfo.killAssistsCount,
               playerInfo.deathCount, playerInfo.score);
}

void CharacterMotor::HandleFrag(MatchPlayer* myEnemy) {
    fragsCount = Incremented(fragsCount);
    AddScore(kFragPoints);
    SyncProps();
    if (!myEnemy) return;
    auto it = std::find_if(myKillers.begin(), myKillers.end(),
                           [&](const MyKiller& k) { return k.id == myEnemy->viewId(); });
    if (it != myKillers.end() && it->killsCount >= kRevengeKills) {
        Revenge.Invoke(dynamic_cast<CharacterMotor*>(myEnemy));
        SyncProps();
        myKillers.erase(it);
    }
}

void CharacterMotor::HandleKillAssist() {
    playerInfo.killAssistsCount = Incremented(playerInfo.killAssistsCount);
    AddScore(kAssistPoints);
    KillAssist.Invoke();
    SyncProps();
}

void CharacterMotor::HandleMyDeath() {
    playerInfo.deathCount = Incremented(playerInfo.deathCount);
    SyncProps();
}

void CharacterMotor::AddScore(int points) {
    const int64_t sum = int64_t(playerInfo.score) + points;
    playerInfo.score = int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
    if (GameController* gc = GameController::instance.get()) gc->AddTeamScore(points, team);
}

void CharacterMotor::ResetFragsCount() {
    fragsCount = 0;
    playerInfo.deathCount = 0;
    playerInfo.killAssistsCount = 0;
    playerInfo.score = 0;
    damagers.clear();
    LastKiller.reset();
    SyncProps();
}

}  // namespace game
