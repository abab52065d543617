/*
 * Plays the character's sounds in answer to events. Awake prepares the audio source, fetches the
 * clips and listens for foot steps, while Start subscribes to what the health and the motor
 * report. Update measures time in the air to decide on a landing sound. Every sound goes through
 * Once, which also records the clip's name for lastPlayed.
 */
#include "game/character/CharacterAudioController.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/character/AnimationsEventsHandler.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"

namespace game {

namespace {
constexpr float kLandAfterSeconds = 0.35f;  // shorter hops land without a thud
}

void CharacterAudioController::Awake() {
    motor_ = GetComponent<CharacterMotor>();
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    // A source already on the object is reused, but its distances are set again below.
    if (!source) source = gameObject().AddComponent<engine::AudioSource>();
    source->minDistance = 3;
    source->maxDistance = 50;
    audioSource = source;
    using engine::SoundBank;
    groundedSound = SoundBank::Find("land");
    jumpSound = SoundBank::Find("jump");
    stepsSound = SoundBank::Find("footstep");
    medsApplySound = SoundBank::Find("meds");
    lootGunSound = SoundBank::Find("pickup_gun");
    lootGrenadesSound = SoundBank::Find("pickup_grenades");
    lootMedsSound = SoundBank::Find("pickup_meds");
    lootArmorSound = SoundBank::Find("pickup_armor");
    deathSounds = SoundBank::Family("death");
    footstepSounds = SoundBank::Family("footstep");
    // The handler sits on the animated model, so the model must exist before this Awake runs;
    // otherwise no foot step is heard.
    if (auto* events = gameObject().GetComponentInChildren<AnimationsEventsHandler>(true))
        events_.Add(events->FootStep, [this] { OnFootStep(); }, &events->lifeToken());
}

void CharacterAudioController::Once(const Clip& clip) {
    engine::AudioSource* source = audioSource.get();
    // A clip missing from the bank is skipped silently, and lastPlayed_ keeps the previous name.
    if (!clip || !source) return;
    source->PlayOneShot(clip);
    lastPlayed_ = clip->name;
}

void CharacterAudioController::PlayDeathSound() {
    if (deathSounds.empty()) return;
    Once(engine::SoundBank::AnyOf(deathSounds));
}

void CharacterAudioController::PlayDeathSound(int index) {
    if (deathSounds.empty()) return;
    // The index wraps around the list and negative values count as 0: with 5 sounds, index 7 plays
    // number 2. Unlike the version without an argument, the same index gives the same sound for
    // the same list.
    Once(deathSounds[size_t(std::max(0, index)) % deathSounds.size()]);
}

void CharacterAudioController::OnJump() { Once(jumpSound); }

void CharacterAudioController::OnApplyMeds() {
    if (engine::AudioSource* source = audioSource.get()) source->loop = false;
    Once(medsApplySound);
}

void CharacterAudioController::StopWalking() {
    if (engine::AudioSource* source = audioSource.get()) {
        source->loop = false;
        source->Stop();
    }
}

void CharacterAudioController::PlayBonusSound(BonusType bonusType) {
    switch (bonusType) {
        case BonusType::Armor: Once(lootArmorSound); break;
        case BonusType::HP: Once(lootMedsSound); break;
        case BonusType::LootGun: Once(lootGunSound); break;
        case BonusType::Grenades: Once(lootGrenadesSound); break;
        // Bullets and missiles make no pickup sound.
        case BonusType::GunBullet:
        case BonusType::Missiles: break;
    }
}

void CharacterAudioController::OnGround() { Once(groundedSound); }

// Steps come from the run and walk clips; one only sounds while the feet are on the ground.
void CharacterAudioController::OnFootStep() {
    CharacterMotor* motor = motor_.get();
    if (!motor || !motor->IsAlive() || motor->isInCar() || footstepSounds.empty()) return;
    // Only our own character is tested for ground contact; for copies the clip's event is enough.
    if (motor->isMine() && !motor->IsGrounded()) return;
    Once(engine::SoundBank::AnyOf(footstepSounds));
}

void CharacterAudioController::OnPickup(const std::string& tag) {
    const CharacterMotor* motor = motor_.get();
    // A missing motor counts as not ours, which leaves only the grenade sound.
    const bool mine = motor && motor->isMine();
    if (tag == "GrenadesLoot") PlayBonusSound(BonusType::Grenades);
    else if (!mine) return;
    else if (tag == "Armor") PlayBonusSound(BonusType::Armor);
    else if (tag == "LootGun") PlayBonusSound(BonusType::LootGun);
    else if (tag == "Meds") PlayBonusSound(BonusType::HP);
}

void CharacterAudioController::Start() {
    CharacterMotor* motor = motor_.get();
    // Without a motor there is nothing to listen to; foot steps, wired in Awake, are ignored in
    // that case too.
    if (!motor) return;
    CharacterHealth& health = motor->health();
    events_.Add(health.PlayerCrashed, [this](CharacterMotor*) { PlayDeathSound(); }, &health.lifeToken());
    events_.Add(
        health.MedsApplied, [this](CharacterMotor* m) {
            // Copies raise this event as well, but medicine is heard only by the player who used
            // it.
            if (m->isMine()) OnApplyMeds();
        },
        &health.lifeToken());
    events_.Add(motor->Jumped, [this](CharacterMotor*) { OnJump(); }, &motor->lifeToken());
    events_.Add(motor->PickupTouched, [this](engine::Collider& trigger) { OnPickup(trigger.gameObject().tag()); },
                &motor->lifeToken());
}

// Our own character lands with a thud after a real fall.
void CharacterAudioController::Update() {
    CharacterMotor* motor = motor_.get();
    if (!motor || !motor->isMine() || motor->isInCar()) return;
    const bool grounded = motor->IsGrounded();
    // The order of these steps matters: air time grows first, the landing test reads it, and only
    // then is it reset. Clearing it earlier would silence every landing. A hop of 0.3 s stays
    // silent, while a fall of 0.5 s sounds once, because on the next frame wasGrounded_ is already
    // true.
    if (!grounded) airSeconds_ += float(app().time().deltaTime);
    if (grounded && !wasGrounded_ && airSeconds_ > kLandAfterSeconds && motor->IsAlive()) OnGround();
    if (grounded) airSeconds_ = 0;
    wasGrounded_ = grounded;
}

}  // namespace game
