/*
 * Carries a character's damage, healing, death and respawn between clients. ApplyDamage proposes a
 * hit to the client controlling the victim, where DamageSenderAllowed filters it and OnDamageRpc
 * works out the outcome. That outcome goes to everyone as UpdateHP_R or, at zero hit points, as
 * one of two death calls. The owner's own record also changes only when these calls arrive,
 * through UpdateHP and UpdateArmor, so OnDie runs the same way on every copy. Awake must run
 * first: it fetches the match, motor and view that the rest relies on.
 */
#include "game/character/CharacterHealth.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterController.h"
#include "game/character/ArmorDamage.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterScoring.h"
#include "game/character/DamageReceiver.h"
#include "game/character/KillCredit.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/match/MatchHooks.h"
#include "game/match/MultiplayerController.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

using net::RpcTarget;
using net::Sender;

namespace {

// Limits before narrowing: 300 gives 255 and -1 gives 0, where a bare cast would wrap to 44 and
// 255.
uint8_t ClampByte(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }

}  // namespace

void CharacterHealth::Awake() {
    match_ = &MatchContext::Of(app());
    motor_ = GetComponent<CharacterMotor>();
    view_ = GetComponentInParent<net::NetworkView>();
    if (view_) RegisterCalls();
}

// The owner starts whole without a message; copies keep the record's defaults (full hit
// points, no armor) until an update or a snapshot arrives.
void CharacterHealth::Start() {
    if (!isMine()) return;
    playerInfo.hp = playerInfo.max_hp;
    playerInfo.armor = 0;
}

// A character without a view belongs to no network owner and counts as our own.
bool CharacterHealth::isMine() const { return !view_ || view_->isMine(); }
int32_t CharacterHealth::viewId() const { return view_ ? view_->viewId() : 0; }

DamageReceiver* CharacterHealth::rootReceiver() const { return GetComponent<DamageReceiver>(); }

void CharacterHealth::RegisterCalls() {
    net::NetworkView& v = *view_;
    // Anyone may propose damage; the checks on the sender are the damage's own (below).
    v.OnRpc("DamageRPC", Sender::Anyone, [this](int16_t dmg, int32_t fromWhom) {
        std::string why;
        if (!DamageSenderAllowed(dmg, fromWhom, why)) {
            app().log().Warning(fmt::format("RPC \"DamageRPC\" on view {} from actor {} dropped: {}", viewId(),
                                            view_->rpcSender(), why));
            return;
        }
        OnDamageRpc(dmg, fromWhom);
    });
    v.OnRpc("UpdateHP_R", Sender::Owner, [this](uint8_t hp, uint8_t armor) {
        UpdateHP(hp);
        UpdateArmor(armor);
    });
    v.OnRpc("UpdateHP_R2_0", Sender::Owner,
            [this](uint8_t hp, uint8_t armor, int32_t killer, int32_t assistant, uint8_t anim) {
                OnDeathRpc(hp, armor, killer, assistant, anim);
            });
    v.OnRpc("UpdateHP_R2", Sender::Owner,
            [this](uint8_t hp, uint8_t armor, int32_t killer, int32_t assistant, uint8_t anim,
                   std::vector<uint8_t> guns, uint8_t grenades, uint8_t meds) {
                OnDeathRpc(hp, armor, killer, assistant, anim);
                LootDropped.Invoke(motor_, guns, grenades, meds);
            });
    // Every copy raises the event, but only the owner works out the new hit points and sends them
    // on. The sum is made in int, so a byte cannot wrap: with max_hp 100, 70 + 50 = 120 is cut to
    // 100.
    v.OnRpc("ApplyMedsR", Sender::Owner, [this]() {
        MedsApplied.Invoke(motor_);
        if (!isMine()) return;
        const int hp = std::min<int>(playerInfo.hp + kMedicineHeal, playerInfo.max_hp);
        view_->Rpc("UpdateHP_R", RpcTarget::All, uint8_t(hp), playerInfo.armor);
    });
    v.OnRpc("RespawnRPC", Sender::Owner, [this]() { OnRespawnRpc(); });
    // Out of the results pause: the weapons and the animation answer it once they exist.
    v.OnRpc("OutFromPauseModeRPC", Sender::Owner, []() {});
}

// A shot names its shooter's view: only that view's controller may claim it. Damage from
// nobody (0) or none (negative), as damage zones send, comes only from the master client
// or from the victim's own client.
bool CharacterHealth::DamageSenderAllowed(int16_t dmg, int32_t fromWhom, std::string& whyNot) const {
    if (dmg <= 0) {
        whyNot = fmt::format("damage {} is not positive", dmg);
        return false;
    }
    // A cap of 0 switches this check off. The comparison is strict, so a hit exactly at the cap
    // still passes.
    if (const float cap = maxDamagePerCall.get(); cap > 0 && float(dmg) > cap) {
        whyNot = fmt::format("damage {} is above the most any weapon deals ({})", dmg, cap);
        return false;
    }
    net::NetSession* s = match_->network();
    if (!s || !s->inRoom()) return true;  // alone: every call is our own
    const int32_t sender = view_->rpcSender();
    if (fromWhom > 0) {
        const net::NetworkView* attacker = s->FindView(fromWhom);
        if (attacker && attacker->controllerActor() == sender) return true;
        whyNot = attacker ? fmt::format("attacker view {} is not the sender's", fromWhom)
                          : fmt::format("no attacker view {}", fromWhom);
        return false;
    }
    if (sender == s->masterActor() || sender == view_->controllerActor()) return true;
    whyNot = fmt::format("damage from nobody ({}) only comes from the master or the victim's client", fromWhom);
    return false;
}

void CharacterHealth::ApplyDamage(float val, int32_t fromWhom) {
    if (GameController::battleRoyaleWaiting.in(app())) return;  // the lobby: no hit is sent at all
    // With a team set, a hit from a player of the same team ends here. An id that finds no player
    // passes, so damage from zones still reaches team members.
    if (motor_->team != TeamID::None)
        if (GameController* gc = match_->controller())
            if (MatchPlayer* attacker = gc->GetPlayerByPVID(fromWhom); attacker && attacker->team == motor_->team) return;
    if (!IsAlive() || !view_) return;
    // This must come before the cast: clamp lets NaN through, and converting NaN to an integer is
    // undefined.
    if (!std::isfinite(val)) return;
    // Fractions are cut off and the range is limited to what the message carries: 34.9 is sent as
    // 34, 0.7 becomes 0 and is not sent, 50000 is sent as 32767.
    const int16_t dmg = int16_t(std::clamp<double>(std::trunc(double(val)), -32768, 32767));
    if (dmg <= 0) return;  // the owner would refuse it
    const int32_t owner = view_->controllerActor();
    // Alone in no room the owner is this client: the call runs here.
    view_->Rpc("DamageRPC", owner != 0 ? net::RpcRecipient::Player(owner) : net::RpcRecipient(RpcTarget::All),
               dmg, fromWhom);
}

// The hit is recorded before anything else, so that the killing blow is already in damagers when
// the credit is chosen. playerInfo is only read here; the new values take effect when the call
// sent below is handled, and DamagedBySomeone is raised before that call goes out.
void CharacterHealth::OnDamageRpc(int16_t dmg, int32_t fromWhom) {
    if (!isMine() || !IsAlive()) return;
    if (GameController::battleRoyaleWaiting.in(app())) return;  // nor taken: nobody is hurt in the lobby
    RecordDamager(damagers, fromWhom, dmg);
    const HealthAfterHit after = AbsorbHit(playerInfo.hp, playerInfo.armor, dmg);
    DamagedBySomeone.Invoke(motor_, fromWhom);
    if (after.hp > 0) {
        view_->Rpc("UpdateHP_R", RpcTarget::All, after.hp, after.armor);
        return;
    }
    // The killer is the attacker of the killing hit, the assistant the largest other
    // damager with half the hit points or more.
    const KillCredit credit = ChooseKillCredit(damagers, fromWhom, playerInfo.max_hp / 2);
    // The owner draws the animation once and sends its index, so all copies play the same death.
    const uint8_t anim = uint8_t(app().random().Range(0, kDeathAnimCounts));
    // Killer 0 is nobody and is not counted. Respawn clears damagers but leaves this list, so the
    // counts add up over several lives.
    if (credit.killer != 0) {
        auto it = std::find_if(myKillers.begin(), myKillers.end(),
                               [&](const MyKiller& k) { return k.id == credit.killer; });
        if (it == myKillers.end())
            myKillers.push_back({credit.killer, 1});
        else
            ++it->killsCount;
    }
    if (IsBattleRoyale(match_->mode())) {
        std::vector<uint8_t> guns;
        // Defaults from the character's own supplies: four or more grenades make one pickup, three
        // or fewer none. deathLoot takes all three values by reference and may overwrite them.
        uint8_t grenades = uint8_t(motor_->supplies.grenades > 3 ? 1 : 0);
        uint8_t meds = ClampByte(motor_->supplies.medicine);
        if (deathLoot) deathLoot(guns, grenades, meds);
        view_->Rpc("UpdateHP_R2", RpcTarget::All, after.hp, after.armor, credit.killer, credit.assistant, anim, guns,
                   grenades, meds);
    } else {
        view_->Rpc("UpdateHP_R2_0", RpcTarget::All, after.hp, after.armor, credit.killer, credit.assistant, anim);
    }
}

// The order matters: UpdateHP raises PlayerCrashed through OnDie, so the animation index has to be
// stored before it. Listeners to that event still see the old armor and the previous LastKiller,
// which are set afterwards. LastKiller becomes null when the killer is 0, is not found or is not a
// CharacterMotor.
void CharacterHealth::OnDeathRpc(uint8_t hp, uint8_t armor, int32_t killer, int32_t assistant, uint8_t anim) {
    deathAnimIndex = anim;
    UpdateHP(hp);
    UpdateArmor(armor);
    GameController* gc = match_->controller();
    LastKiller = gc && killer != 0 ? dynamic_cast<CharacterMotor*>(gc->GetPlayerByPVID(killer)) : nullptr;
    if (gc) gc->HandleSomePlayerKilled(motor_, killer, assistant);
}

void CharacterHealth::UpdateHP(uint8_t newHP) {
    // Read before the write, so that a second zero for a character already dead does not run OnDie
    // again.
    const bool wasAlive = playerInfo.IsAlive();
    playerInfo.hp = newHP;
    if (wasAlive && newHP == 0) OnDie();
}

void CharacterHealth::UpdateArmor(uint8_t newVal) {
    playerInfo.armor = newVal;
}

// Our own character keeps its controller and only loses its movement input; on the other clients
// the copy's controller is switched off until OnRespawnRpc enables it again. Listeners to
// ShootStopped and PlayerCrashed still find isNowShooting unchanged, as it is cleared last.
void CharacterHealth::OnDie() {
    motor_->ShootStopped.Invoke(motor_);
    if (isMine()) {
        motor_->moveNormalDir = {0, 0};
    } else if (motor_->characterController) {
        motor_->characterController->SetEnabled(false);
    }
    PlayerCrashed.Invoke(motor_);
    motor_->isNowShooting = false;
}

// There is no check for being alive, because OnRespawnRpc can use this to bring a dead character
// back to full. Fractions are dropped: with max_hp 100 and 80 left, 35.7 adds 35 and the 115 is
// cut to 100, while 0.9 does nothing.
void CharacterHealth::ApplyHeal(float val) {
    if (!isMine() || !view_) return;
    if (playerInfo.hp >= playerInfo.max_hp || !std::isfinite(val)) return;
    const double add = std::floor(double(val));
    if (add <= 0) return;
    const uint8_t hp = uint8_t(std::min<double>(playerInfo.hp + add, playerInfo.max_hp));
    view_->Rpc("UpdateHP_R", RpcTarget::All, hp, playerInfo.armor);
}

// The kit and the cooldown are spent only after every check has passed, so a refused press costs
// nothing. A kit used at second 10 allows the next at second 12. The healing itself happens when
// ApplyMedsR arrives.
void CharacterHealth::ApplyMedicine() {
    if (!isMine() || !view_) return;
    const double now = app().time().time;
    if (now - lastMedicineTime < kMedicineCooldownSeconds) return;
    if (playerInfo.hp >= playerInfo.max_hp || !IsAlive()) return;
    if (motor_->supplies.medicine <= 0) return;
    --motor_->supplies.medicine;
    lastMedicineTime = now;
    view_->Rpc("ApplyMedsR", RpcTarget::All);
}

void CharacterHealth::Respawn() {
    if (!isMine() || !view_) return;
    // Hits from the life that just ended must not earn credit for the next death.
    damagers.clear();
    view_->Rpc("RespawnRPC", RpcTarget::All);
}

// The owner moves first, then PlayerRespawned is raised, and the healing comes last, so listeners
// run before the hit points are restored.
void CharacterHealth::OnRespawnRpc() {
    LastKiller.reset();
    if (motor_->characterController) motor_->characterController->SetEnabled(true);
    if (isMine()) {
        ArenaScript* arena = match_->arena();
        engine::Transform* point = nullptr;
        if (arena) point = restartSpawn ? arena->GetRestartPoint(motor_->team) : arena->GetRespawnPoint(motor_->team);
        // The flag serves one respawn only; the next one uses the ordinary points again.
        restartSpawn = false;
        if (point) {
            motor_->MoveTo(point->position(), point->rotation());
            motor_->spawnPosition = point->position();
        }
        // Without this the fall speed and air time from before the move would carry over to the
        // new place.
        motor_->vertVelocity = 0;
        motor_->timeInAir = 0;
    }
    PlayerRespawned.Invoke(motor_);
    if (isMine()) {
        if (DamageReceiver* root = rootReceiver())
            root->Heal(playerInfo.max_hp);
        else
            ApplyHeal(playerInfo.max_hp);
    }
}

void CharacterHealth::OnRestartMatch() {
    if (!isMine() || !view_) return;
    view_->Rpc("OutFromPauseModeRPC", RpcTarget::All);
    // Must be set before Respawn, since OnRespawnRpc reads it to choose the restart point.
    restartSpawn = true;
    Respawn();
}

}  // namespace game
