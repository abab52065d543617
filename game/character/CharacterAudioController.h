#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "game/character/BonusType.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}
namespace game {

class CharacterMotor;

// What a pickup gave, for its sound.

// The character's own one-shot sounds, from the synthesised sound bank, on one 3D source
// on the character. Sends nothing; plays on every client that calls it.
class CharacterAudioController : public engine::Component {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;
    engine::Ref<engine::AudioSource> audioSource;
    Clip groundedSound, jumpSound, stepsSound, medsApplySound;
    Clip lootGunSound, lootGrenadesSound, lootMedsSound, lootArmorSound;
    std::vector<Clip> deathSounds;
    std::vector<Clip> footstepSounds;  // one picked per step

    void PlayDeathSound();
    void PlayDeathSound(int index);  // the one the death chose
    void OnJump();
    void OnApplyMeds();
    void StopWalking();
    void PlayBonusSound(BonusType bonusType);
    void PlayWalking() {}
    void OnGround();
    void PlayMakeKillSound() {}
    void OnFootStep();
    // The sound of a pickup by its trigger's tag: our own character hears its armor, gun and
    // medicine; a grenade pack is heard on every client.
    void OnPickup(const std::string& tag);

    const std::string& lastPlayed() const { return lastPlayed_; }  // for the report and tests

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Once(const Clip& clip);
    engine::Ref<CharacterMotor> motor_;
    bool wasGrounded_ = true;
    float airSeconds_ = 0;
    std::string lastPlayed_;
    engine::EventSubscriptions events_;
};

}  // namespace game
