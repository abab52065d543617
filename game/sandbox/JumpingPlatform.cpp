/*
 * Launches characters and vehicles that enter the pad's trigger. Awake fills in the sound source
 * and the direction child where they are not already set; OnTriggerEnter then plays a random
 * variant of the launch sound on each client that sees the contact, and applies the jump only
 * where the character or vehicle is controlled.
 */
#include "game/sandbox/JumpingPlatform.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/character/CharacterMotor.h"
#include "game/vehicles/Vehicle.h"
#include "net/client/NetworkView.h"

namespace game {

void JumpingPlatform::Awake() {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    if (!dir)
        for (engine::Transform* child : transform().children())
            if (child->gameObject().name() == "Dir") dir = &child->gameObject();
}

void JumpingPlatform::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* launch = dir.get();
    // Without a direction object the pad does nothing at all, even for characters, whose jump does
    // not use it.
    if (!launch || other.isTrigger()) return;  // another trigger this pad's body touches
    engine::GameObject& o = other.gameObject();
    if (o.tag() == "Player") {
        if (CharacterMotor* c = o.GetComponentInParent<CharacterMotor>()) {
            PlaySound();
            if (c->isMine() && c->IsAlive()) c->JumpOnPlatform(velocity);
            // Stops here so that a character who also sits under a Vehicle in the hierarchy does
            // not launch that too.
            return;
        }
    }
    if (Vehicle* v = o.GetComponentInParent<Vehicle>()) {
        PlaySound();
        if (v->view() && v->view()->isMine()) v->JumpOnPlatform(velocity, launch->transform().forward());
    }
}

void JumpingPlatform::PlaySound() {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    const auto variants = engine::SoundBank::Family(kSound);
    // The index stays valid only if the upper bound of Range is exclusive.
    if (!variants.empty()) source->PlayOneShot(variants[size_t(app().random().Range(0, int(variants.size())))]);
}

}  // namespace game
