/*
 * Runs a zombie on each client, with one client driving it. The driver's timer picks a target,
 * Update compares its distance with the attack range, and attack starts and stops go out as RPCs
 * that change the state wherever they arrive. Damage travels to the driver, which subtracts it and
 * sends the new hit points to everyone; reaching zero leads to Die on each client. When the master
 * changes, the new driver restarts the timers from the state it already holds.
 */
#include "game/enemies/BotController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/character/DamageReceiver.h"
#include "game/enemies/EnemyHooks.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

constexpr uint32_t kAttackParam = engine::Animator::StringToHash("Attack");
constexpr uint32_t kAttackSpeedParam = engine::Animator::StringToHash("AttackSpeed");
constexpr float kAttackClipSeconds = 1.2f;  // the length of the attack clip in content/anim
// kind() returns a reference, so it needs a string that outlives the call when there is no view.
const std::string kNoKind;

int16_t ToShort(float v) {
    // Converting a float outside the target range to an integer is undefined, so infinities are
    // handled here and large values clamped below. NaN fails v > 0 and becomes the minimum.
    if (!std::isfinite(v)) return v > 0 ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int16_t>::min();
    return int16_t(std::clamp(std::trunc(v), -32768.0f, 32767.0f));
}

float SquaredDistance(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

}  // namespace

bool BotController::isMine() const { return !view_ || view_->isMine(); }
int32_t BotController::viewId() const { return view_ ? view_->viewId() : 0; }
const std::string& BotController::kind() const { return view_ ? view_->templateName() : kNoKind; }
bool BotController::AgentActive() const { return agent && agent->enabled(); }

void BotController::PlaySound(engine::AudioSource* source, const std::string& sound) {
    if (sound.empty()) return;
    // The hook hears the sound before the source is checked, so it is told even when the zombie
    // has no audio source.
    if (auto& heard = EnemyHooks::Get().playSound) heard(*this, sound);
    if (!source) return;
    const auto variants = engine::SoundBank::Family(sound);
    if (!variants.empty()) source->PlayOneShot(variants[size_t(app().random().Range(0, int(variants.size())))]);
}

void BotController::Awake() {
    match_ = &MatchContext::Of(app());
    view_ = GetComponent<net::NetworkView>();
    if (!view_) return;
    // Damage and state questions may come from any client, so their handlers check isMine()
    // themselves. The messages that dictate state are accepted from the owner only.
    view_->OnRpc("DamageR", net::Sender::Anyone, [this](int16_t damage) { DamageR(damage); });
    view_->OnRpc("UpdateHP", net::Sender::Owner, [this](int16_t value) { UpdateHP(value); });
    view_->OnRpc("StartAttackR", net::Sender::Owner, [this](int32_t index) { StartAttackR(index); });
    view_->OnRpc("StopAttackR", net::Sender::Owner, [this] { StopAttackR(); });
    view_->OnRpc("AskHPR", net::Sender::Anyone, [this] { OnAskedForState(view_->rpcSender()); });
    if (net::NetSession* s = net::NetSession::Get())
        events_.Add(s->MasterSwitched, [this](int32_t) { OnMasterClientSwitched(); });
    // Hits reach the zombie through its own receivers.
    for (DamageReceiver* r : gameObject().GetComponentsInChildren<DamageReceiver>(true)) r->SetTarget(this);
    // Scales the clip so that one pass lasts attackSeconds: 1.2 gives speed 1, 0.6 gives speed 2.
    // The floor of 0.1 prevents division by zero.
    if (animator) animator->SetFloat(kAttackSpeedParam, kAttackClipSeconds / std::max(attackSeconds, 0.1f));
}

void BotController::Start() {
    if (agent) agent->SetEnabled(isMine());
    if (isMine()) StartTargetSearch();
    else askForState_ = true;
    PlaySound(myVoiceAudio, voiceSound);
    engine::Random& random = app().random();
    groans_ = InvokeRepeating([this] { PlaySound(myVoiceAudio, voiceSound); },
                              random.Range(kGroanMinSeconds, kGroanMaxSeconds), random.Range(kGroanMinSeconds, kGroanMaxSeconds));
}

void BotController::OnDestroy() {
    events_.Clear();
}

// A late joiner's copy comes from the room with its template's hit points: it asks, and the
// driver tells it the ones it has now and the strike it is in.
void BotController::OnAskedForState(int32_t actor) {
    // Only the driver answers, since it holds the current hit points, and it answers nothing for a
    // dead zombie.
    if (!view_ || !isMine() || IsDead() || actor <= 0) return;
    const auto to = net::RpcRecipient::Player(actor);
    view_->Rpc("UpdateHP", to, ToShort(hp));
    if (isAttacking) view_->Rpc("StartAttackR", to, int32_t(attackIndex));
}

void BotController::Update() {
    if (isMine()) CheckAttack();
    // A copy made while its client still joins asks once the room is there.
    if (askForState_ && view_) {
        net::NetSession* s = net::NetSession::Get();
        // With no session there is nobody to ask, and a client that has become the driver is
        // itself the authority.
        if (!s || isMine()) {
            askForState_ = false;
        } else if (s->inRoom()) {
            // Cleared before sending, so the question goes out once and not on every frame.
            askForState_ = false;
            view_->Rpc("AskHPR", net::RpcTarget::MasterClient);
        }
    }
}

void BotController::StartTargetSearch() {
    // Start and a master switch both come here; cancelling first keeps a single search timer
    // running.
    if (targetSearch_) CancelInvoke(targetSearch_);
    targetSearch_ = InvokeRepeating([this] { UpdateTarget(); }, 0, UpdateTargetPeriod);
}

void BotController::UpdateTarget() {
    if (IsDead()) return;
    GameController* gc = match_->controller();
    // The nearest living character; with none alive the zombie keeps no target.
    CharacterMotor* best = nullptr;
    // Squared distances order the same way as real ones, so no square root is needed.
    float bestDistance = std::numeric_limits<float>::max();
    const glm::vec3 at = transform().position();
    for (CharacterMotor* c : RoomCharacters(gc)) {
        if (!c->IsAlive()) continue;
        const float d = SquaredDistance(c->transform().position(), at);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    targetPlayer = best;
    // The destination is refreshed only when this timer runs, so between runs the agent heads for
    // where the target was.
    if (best && AgentActive()) agent->SetDestination(best->transform().position());
}

void BotController::CheckAttack() {
    CharacterMotor* target = targetPlayer.get();
    if (!target || IsDead()) {
        // Losing the target in mid-attack must end the attack, or the agent would stay stopped.
        if (isAttacking && !IsDead()) StopAttack();
        return;
    }
    // Both sides are squared: a reach of 1.6 m compares against 2.56.
    const bool inReach = SquaredDistance(target->transform().position(), transform().position()) < attackDist * attackDist;
    if (inReach && !isAttacking) StartAttack();
    if (!inReach && isAttacking) StopAttack();
}

void BotController::StartAttack() {
    if (AgentActive()) agent->Stop();
    // Attack numbers start at 1 and the upper bound is exclusive, so a count of 1 gives Range(1,
    // 2), which is 1.
    const int index = app().random().Range(1, std::max(attackTypesCount, 1) + 1);
    // isAttacking is set in StartAttackR, not here, so the driver and the copies enter the attack
    // through the same code.
    if (view_) view_->Rpc("StartAttackR", net::RpcTarget::All, int32_t(index));
    else StartAttackR(index);
}

void BotController::StartAttackR(int index) {
    if (IsDead()) return;
    attackIndex = std::clamp(index, 1, std::max(attackTypesCount, 1));
    isAttacking = true;
    // With an animator the strikes come from the clip's event; without one a timer has to supply
    // them.
    if (animator) animator->SetBool(kAttackParam, true);
    else ScheduleStrikes();
}

void BotController::ScheduleStrikes() {
    if (strikes_) CancelInvoke(strikes_);
    // With the default 1.2 s the first strike lands at 0.6 s and the next at 1.8 s, matching the
    // clip's half-way event.
    strikes_ = InvokeRepeating([this] { DamageTarget(); }, attackSeconds / 2, attackSeconds);
}

void BotController::StopAttack() {
    if (AgentActive()) agent->Resume();
    if (view_) view_->Rpc("StopAttackR", net::RpcTarget::All);
    else StopAttackR();
}

void BotController::StopAttackR() {
    isAttacking = false;
    if (animator) animator->SetBool(kAttackParam, false);
    if (strikes_) {
        CancelInvoke(strikes_);
        strikes_ = 0;
    }
}

void BotController::DamageTarget() {
    // An animation event can still arrive after the attack has stopped or the zombie has died; it
    // must not strike.
    if (!isAttacking || IsDead()) return;
    PlaySound(hitAudio, hitSound);
    CharacterMotor* target = targetPlayer.get();
    // Every client plays the strike's sound, but only the driver deals damage, so one strike is
    // not counted once per client.
    if (!isMine() || !target || !target->IsAlive()) return;
    // The target may have stepped out of reach since the attack began.
    if (SquaredDistance(target->transform().position(), transform().position()) > attackDist * attackDist) return;
    if (DamageReceiver* receiver = target->health().rootReceiver()) receiver->Damage(damagePerAttack, 0);
}

void BotController::ApplyDamage(float val, int32_t) {
    // Written as !(val > 0) so that NaN is turned away along with zero and negative values.
    if (!view_ || IsDead() || !(val > 0)) return;
    const int16_t damage = ToShort(val);
    if (isMine()) DamageR(damage);
    else view_->Rpc("DamageR", net::RpcTarget::MasterClient, damage);
}

void BotController::DamageR(int16_t damage) {
    if (!isMine() || IsDead() || damage <= 0) return;  // only the controller keeps the hit points
    // With 30 hit points and 50 damage, hp becomes -20 here and 0 is sent, which makes UpdateHP
    // call Die.
    hp -= float(damage);
    // Everyone hears of every change, so a new master goes on from the same hit points.
    const int16_t now = ToShort(std::max(hp, 0.0f));
    if (view_) view_->Rpc("UpdateHP", net::RpcTarget::All, now);
    else UpdateHP(now);
}

void BotController::UpdateHP(int16_t value) {
    // Tests dead_, not IsDead(): on the driver DamageR has already lowered hp to zero or below,
    // and IsDead() would skip Die there.
    if (dead_) return;  // a second death message changes nothing
    hp = float(value);
    if (hp <= 0) Die();
}

void BotController::Die() {
    dead_ = true;
    hp = std::min(hp, 0.0f);
    // Called locally without an RPC, because each client runs its own Die.
    if (isAttacking) StopAttackR();
    if (animator) animator->CrossFade("Die", 0.8f);
    if (AgentActive()) agent->Stop();
    if (capsule) {
        capsule->SetHeight(capsule->height() * 0.2f);
        capsule->SetCenter({0, 0, 0});
    }
    if (targetSearch_) {
        CancelInvoke(targetSearch_);
        targetSearch_ = 0;
    }
    targetPlayer.reset();
    if (groans_) {
        CancelInvoke(groans_);
        groans_ = 0;
    }
    PlaySound(myVoiceAudio, dieSound);
    // Raised after the timers and target are cleared, so listeners see a zombie that is already
    // fully dead.
    Died->Invoke(this);
    if (isMine()) removal_ = Invoke([this] { DestroySelf(); }, destroyingDuration);
}

void BotController::DestroySelf() {
    // A networked zombie is removed through the session; one without a view or session is
    // destroyed locally.
    if (net::NetSession* s = net::NetSession::Get(); s && view_) s->Destroy(&gameObject());
    else engine::GameObject::Destroy(&gameObject());
}

void BotController::OnMasterClientSwitched() {
    if (targetSearch_) {
        CancelInvoke(targetSearch_);
        targetSearch_ = 0;
    }
    const bool mine = isMine();
    if (agent) agent->SetEnabled(mine && !IsDead());
    if (!mine) return;
    // The new master goes on: hunting, or removing the dead the old one left behind.
    if (IsDead()) {
        // A client that was already the driver at the death has a removal pending and must not
        // schedule another.
        if (!removal_) removal_ = Invoke([this] { DestroySelf(); }, destroyingDuration);
        return;
    }
    StartTargetSearch();
    // The agent has just been enabled again, so it is stopped to keep an attacking zombie from
    // walking.
    if (isAttacking && AgentActive()) agent->Stop();
}

}  // namespace game
