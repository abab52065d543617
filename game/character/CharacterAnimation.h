#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"

namespace game {

class CharacterMotor;
class SpineRotation;

// The character's animator: the movement blend, attack, reload, grenade throw, death,
// driving and the menu pose, played by state name on every client from the motor's state
// and remote calls. Sends nothing of its own.
class CharacterAnimation : public engine::Component {
public:
    // Hashed once per process.
    static constexpr uint32_t kSpeedF = engine::Animator::StringToHash("Speed_f");
    static constexpr uint32_t kIsAttack = engine::Animator::StringToHash("IsAttack");
    static constexpr uint32_t kDeathB = engine::Animator::StringToHash("Death_b");
    static constexpr uint32_t kDeathAnimIndex = engine::Animator::StringToHash("DeathAnimIndex");
    static constexpr uint32_t kWeaponIndex = engine::Animator::StringToHash("WeaponIndex");
    static constexpr uint32_t kVehicleIndex = engine::Animator::StringToHash("VehicleIndex");
    static constexpr uint32_t kAttackSpeed = engine::Animator::StringToHash("AttackSpeed");
    static constexpr int kMenuLayer = 4;
    static constexpr float kBlendRate = 10;  // of the way to the received index, per second

    engine::Ref<CharacterMotor> characterMotor;
    engine::Ref<engine::Animator> animator;
    engine::Ref<SpineRotation> spineBoneRot;
    float offsetY = 0.98f;  // the animated model's height above the origin while alive
    int32_t deathAnimCounts = 3;
    float Speed_f = 1;       // the current movement blend: 0 back, 1 idle, 2 forward
    engine::Ref<engine::GameObject> grenade;  // held during a throw; optional

    engine::Event<> CycleEnded;  // the attack clip came round: the weapon decides what next

    void Shoot();
    void UnShoot();
    void ShootCycleEnded() { CycleEnded.Invoke(); }
    void ReloadR();
    bool IsInAttackMode() const;
    void OnDie(uint8_t deathAnimIndex);
    void OnRespawn();
    void OnWeaponSwitched(float weaponIndexForAnimator);
    void SetGunIndex(float index);
    void SetAttackSpeed(float k);  // the weapon's fire rate: the attack clip plays k times as fast
    void ThrowGrenade();
    void HideGrenade();
    void EnterPauseMode();
    void OnEnterVehicle(float vehicleIndex = 0);
    void OnLeaveVehicle();
    void PlayMenuState();
    void SetSpeedK(float val);
    void SetSpineEulers(glm::vec3 e);
    void Jump();
    void OnGround() {}
    void OnStartFlyingOnJetpack() {}

    // Each layer's name and its active state's name (the headless report's "anim").
    std::vector<std::pair<std::string, std::string>> LayerStates() const;
    engine::GameObject* model() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool IsOwn() const;
    engine::EventSubscriptions events_;
    bool lyingDead_ = false;  // the death pose is on
    void SetSpineRotators(bool on);
    void SetBoneRotators(bool on);
};

}  // namespace game
