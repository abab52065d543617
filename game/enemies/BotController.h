#pragma once
#include <cstdint>
#include <string>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/EventSubscriptions.h"
#include "game/character/IDestroyable.h"

namespace engine {
class Animator;
class AudioSource;
class CapsuleCollider;
class NavMeshAgent;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

class CharacterMotor;
class MatchContext;

// The enemy controller, on a zombie's network view. The client that controls the view (for
// a room object: the master) hunts the nearest living character, starts and stops the
// attack, strikes, and is the only keeper of the hit points between hits; every client plays
// the attack and the death it is told about.
class BotController : public engine::Component, public IDestroyable {
public:
    // ---- template values ----
    engine::Animator* animator = nullptr;  // the state animator, when the template has one
    engine::NavMeshAgent* agent = nullptr;  // on maps with a navigation mesh
    engine::CapsuleCollider* capsule = nullptr;  // the hit volume, shrunk at death
    float damagePerAttack = 10;
    float attackDist = 1.6f;
    float hp = 100;
    int attackTypesCount = 1;
    float attackSeconds = 1.2f;  // one strike; its "AttackEvent" comes half-way
    float UpdateTargetPeriod = 2;
    float destroyingDuration = 2.5f;
    engine::AudioSource* myVoiceAudio = nullptr;  // groans and the death cry
    engine::AudioSource* hitAudio = nullptr;      // strikes
    std::string voiceSound, hitSound, dieSound;   // sound names (content/sounds/synth.json)
    static constexpr float kGroanMinSeconds = 5, kGroanMaxSeconds = 9;

    // ---- state ----
    engine::Ref<CharacterMotor> targetPlayer;
    bool isAttacking = false;
    int attackIndex = 0;

    static inline engine::AppLocal<engine::Event<BotController*>> Died;  // on every client

    // IDestroyable: hits from the damage receiver. fromWhom is not used: killing a zombie
    // credits nobody.
    void ApplyDamage(float val, int32_t fromWhom) override;
    void ApplyHeal(float) override {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    virtual void CheckAttack();
    virtual void DestroySelf();
    virtual void UpdateTarget();
    virtual void OnMasterClientSwitched();
    virtual void StartAttack();
    virtual void StartAttackR(int attackIndex);
    virtual void StopAttack();
    virtual void StopAttackR();
    virtual void DamageTarget();  // the attack animation's "AttackEvent"

    bool isMine() const;  // this client drives the zombie
    bool IsDead() const { return hp <= 0; }
    net::NetworkView* view() const { return view_; }
    int32_t viewId() const;
    const std::string& kind() const;  // the template's name

protected:
    bool AgentActive() const;
    void PlaySound(engine::AudioSource* source, const std::string& sound);
    // Where the strike timer fires "AttackEvent" when the template has no animator.
    void ScheduleStrikes();

private:
    void DamageR(int16_t damage);
    void UpdateHP(int16_t value);
    void Die();
    void StartTargetSearch();
    void OnAskedForState(int32_t actor);

    net::NetworkView* view_ = nullptr;
    engine::InvokeId targetSearch_ = 0;
    engine::InvokeId strikes_ = 0;
    engine::InvokeId removal_ = 0;
    engine::InvokeId groans_ = 0;
    engine::EventSubscriptions events_;
    bool dead_ = false;
    bool askForState_ = false;
protected:
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
