/*
 * Turns the motor's state and events into animator states and parameters. Awake finds the parts,
 * Start subscribes to death, respawn, jump and match end, and Update then blends the movement
 * value and hands the aim angle to the spine joint. OnDie and OnRespawn mirror each other: between
 * them they switch the lying flag, the model's height and the joint adjusters, so a change to one
 * usually needs its counterpart in the other.
 */
#include "game/character/CharacterAnimation.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "game/character/BoneAdjusters.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/match/GameController.h"

namespace game {

void CharacterAnimation::Awake() {
    characterMotor = GetComponent<CharacterMotor>();
    // References assigned beforehand are kept; the children are searched only for missing ones.
    if (!animator) animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    if (!spineBoneRot) spineBoneRot = gameObject().GetComponentInChildren<SpineRotation>(true);
}

bool CharacterAnimation::IsOwn() const {
    const CharacterMotor* motor = characterMotor.get();
    return motor && motor->isMine();
}

engine::GameObject* CharacterAnimation::model() const {
    engine::Animator* a = animator.get();
    return a ? &a->gameObject() : nullptr;
}

void CharacterAnimation::SetSpineRotators(bool on) {
    for (SpineRotation* s : gameObject().GetComponentsInChildren<SpineRotation>(true)) s->SetEnabled(on);
}
void CharacterAnimation::SetBoneRotators(bool on) {
    for (BoneRotation* b : gameObject().GetComponentsInChildren<BoneRotation>(true)) b->SetEnabled(on);
}

void CharacterAnimation::Start() {
    CharacterMotor* motor = characterMotor.get();
    if (motor) {
        CharacterHealth& health = motor->health();
        events_.Add(health.PlayerCrashed, [this, &health](CharacterMotor*) { OnDie(health.deathAnimIndex); },
                    &health.lifeToken());
        events_.Add(health.PlayerRespawned, [this](CharacterMotor*) { OnRespawn(); }, &health.lifeToken());
        events_.Add(motor->Jumped, [this](CharacterMotor*) { Jump(); }, &motor->lifeToken());
        events_.Add(*GameController::MatchFinished, [this] { EnterPauseMode(); });
    }
    // The twist runs on copies only; without a motor it is off too.
    if (SpineRotation* spine = spineBoneRot.get()) spine->SetEnabled(motor && !motor->isMine());
    if (motor && (motor->isInCar() || !motor->IsAlive())) {
        if (SpineRotation* spine = spineBoneRot.get()) spine->SetEnabled(false);
        // A dead character skips the lift below. Update then lays it down through OnDie, and
        // OnRespawn sets the living height when it returns.
        if (!motor->IsAlive()) return;
    }
    if (engine::GameObject* m = model()) {
        glm::vec3 p = m->transform().localPosition();
        // This adds to the model's height while OnRespawn assigns offsetY outright, so the two
        // agree only when the model starts at local height 0, as BuildCharacterFigure creates it.
        p.y += offsetY;
        m->transform().SetLocalPosition(p);
    }
}

// Copies blend towards the movement index their stream carries. Our own character blends
// too: the third-person camera shows it (first person shows only the arms anyway).
void CharacterAnimation::Update() {
    CharacterMotor* motor = characterMotor.get();
    engine::Animator* a = animator.get();
    if (!motor || !a) return;
    // A character that was dead before we saw it (a late joiner's snapshot) lies down.
    if (!motor->IsAlive() && !lyingDead_) OnDie(motor->health().deathAnimIndex);
    const float target = float(motor->GetRunAnimIndex());
    // Covers a share of the remaining gap each frame. At 60 frames a second k is about 0.167, so a
    // blend going from 1 to 2 reaches about 1.17 after one frame. Frames longer than 0.1 s are
    // capped at 1, which keeps the value from overshooting.
    const float k = std::min(1.0f, kBlendRate * float(app().time().deltaTime));
    Speed_f += (target - Speed_f) * k;
    a->SetFloat(kSpeedF, Speed_f);
    // Written in Update so that SpineRotation, which works in LateUpdate, uses this frame's angle.
    // A disabled joint just stores it.
    if (SpineRotation* spine = spineBoneRot.get()) spine->yAng = motor->yAng;
}

void CharacterAnimation::Shoot() {
    if (engine::Animator* a = animator.get()) {
        a->Play("TopMovement.Attack");
        // This animator flag is the only record of attack mode kept here; IsInAttackMode reads it
        // back.
        a->SetBool(kIsAttack, true);
    }
}

void CharacterAnimation::UnShoot() {
    if (engine::Animator* a = animator.get()) a->SetBool(kIsAttack, false);
}

void CharacterAnimation::ReloadR() {
    if (engine::Animator* a = animator.get()) {
        // Cleared first, so a reload that interrupts shooting also ends attack mode.
        a->SetBool(kIsAttack, false);
        a->Play("TopMovement.Reload");
    }
}

bool CharacterAnimation::IsInAttackMode() const {
    const engine::Animator* a = animator.get();
    return a && a->GetBool(kIsAttack);
}

void CharacterAnimation::OnDie(uint8_t deathAnimIndex) {
    engine::Animator* a = animator.get();
    // Keeps Update from restarting the death state on every frame in which the motor is still
    // dead.
    lyingDead_ = true;
    if (!a) return;
    a->SetBool(kIsAttack, false);
    a->Play("Death.Death");
    if (engine::GameObject* m = model()) {
        glm::vec3 p = m->transform().localPosition();
        // Assigned rather than subtracted, so a second call does not sink the model further.
        p.y = 0;
        m->transform().SetLocalPosition(p);
    }
    a->SetBool(kDeathB, true);
    // Limits the index to the available clips: with 3 of them, index 7 plays as 2, and a count of
    // 0 gives 0.
    a->SetFloat(kDeathAnimIndex, float(std::min<int>(deathAnimIndex, std::max(0, deathAnimCounts - 1))));
    // The adjusters run after the animation and would overwrite or bend joints of the death pose.
    SetBoneRotators(false);
    SetSpineRotators(false);
}

void CharacterAnimation::OnRespawn() {
    engine::Animator* a = animator.get();
    lyingDead_ = false;
    if (engine::GameObject* m = model()) {
        glm::vec3 p = m->transform().localPosition();
        p.y = offsetY;
        m->transform().SetLocalPosition(p);
    }
    SetBoneRotators(true);
    // Our own character's spine stays untwisted, as Start left it.
    if (!IsOwn()) SetSpineRotators(true);
    if (!a) return;
    a->SetBool(kDeathB, false);
    a->SetBool(kIsAttack, false);
    a->Play("Death.Alive");
}

void CharacterAnimation::OnWeaponSwitched(float weaponIndexForAnimator) {
    if (engine::Animator* a = animator.get()) {
        a->Play("Draw");
        a->SetFloat(kWeaponIndex, weaponIndexForAnimator);
    }
}

void CharacterAnimation::SetGunIndex(float index) {
    if (engine::Animator* a = animator.get()) a->SetFloat(kWeaponIndex, index);
}

void CharacterAnimation::SetAttackSpeed(float k) {
    // The floor keeps a zero or negative rate from freezing the attack clip, whose end raises
    // CycleEnded.
    if (engine::Animator* a = animator.get()) a->SetFloat(kAttackSpeed, std::max(0.05f, k));
}

void CharacterAnimation::ThrowGrenade() {
    if (engine::Animator* a = animator.get()) a->Play("GrenadeThrow");
    // The grenade stays visible until the clip's TwrowGrenadeEvent leads to HideGrenade.
    if (engine::GameObject* g = grenade.get()) g->SetActive(true);
}

void CharacterAnimation::HideGrenade() {
    if (engine::GameObject* g = grenade.get()) g->SetActive(false);
}

void CharacterAnimation::EnterPauseMode() {
    if (engine::Animator* a = animator.get()) {
        a->Play("TopMovement.Idle");
        a->SetBool(kIsAttack, false);
    }
}

void CharacterAnimation::OnEnterVehicle(float vehicleIndex) {
    if (engine::Animator* a = animator.get()) {
        a->SetFloat(kVehicleIndex, vehicleIndex);
        a->Play("TopMovement.Drive");
        a->Play("BottomMovement.Drive");
    }
    // The aim twist would otherwise bend the driving pose; OnLeaveVehicle turns it back on for
    // living copies.
    if (SpineRotation* spine = spineBoneRot.get()) spine->SetEnabled(false);
}

void CharacterAnimation::OnLeaveVehicle() {
    if (engine::Animator* a = animator.get()) {
        a->Play("TopMovement.Idle");
        a->Play("BottomMovement.Run");
    }
    const CharacterMotor* motor = characterMotor.get();
    // A copy that died in the vehicle keeps its spine adjuster off until OnRespawn enables it.
    if (!IsOwn() && motor && motor->IsAlive())
        if (SpineRotation* spine = spineBoneRot.get()) spine->SetEnabled(true);
}

void CharacterAnimation::PlayMenuState() {
    if (engine::Animator* a = animator.get()) {
        a->SetLayerWeight(kMenuLayer, 1);
        a->Play("MenuLayer.Guard");
    }
}

void CharacterAnimation::SetSpeedK(float val) {
    // The stored value changes along with the parameter, so Update goes on blending from here
    // instead of jumping back to the old one.
    Speed_f = val;
    if (engine::Animator* a = animator.get()) a->SetFloat(kSpeedF, val);
}

void CharacterAnimation::SetSpineEulers(glm::vec3 e) {
    if (SpineRotation* spine = spineBoneRot.get()) spine->e = e;
}

void CharacterAnimation::Jump() {
    if (engine::Animator* a = animator.get()) a->Play("Airborne.Jump");
}

std::vector<std::pair<std::string, std::string>> CharacterAnimation::LayerStates() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (const engine::Animator* a = animator.get())
        for (int i = 0; i < a->layerCount(); ++i)
            out.emplace_back(std::string(a->GetLayerName(i)), std::string(a->CurrentStateName(i)));
    return out;
}

}  // namespace game
