/*
 * Turns the named events of animation clips into events that other code can subscribe to. Awake
 * does all the wiring: it registers one handler per clip event name on the Animator of the same
 * object, and without an Animator nothing is bound.
 */
#include "game/character/AnimationsEventsHandler.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/character/CharacterAnimation.h"

namespace game {

void AnimationsEventsHandler::Awake() {
    characterAnimation = gameObject().GetComponentInParent<CharacterAnimation>();
    engine::Animator* animator = GetComponent<engine::Animator>();
    if (!animator) return;
    auto relay = [&](const char* name, engine::Event<>& event) {
        // The capture refers to the event member itself, not to relay's parameter, so it outlives
        // Awake and holds as long as this component does.
        animator->AddEventHandler(*this, name, [&event](const engine::AnimationEvent&) { event.Invoke(); });
    };
    relay("ShootEvent", ShootEvent);
    relay("MeleeAttackEvent", MeleeAttackEvent);
    relay("TwrowGrenadeEventEnd", ThrowGrenadeEventEnd);
    relay("PlayShootSound", PlayShootSound);
    relay("PlayReloadSound", PlayReloadSound);
    relay("PlayBoltSound", PlayBoltSound);
    relay("OnReloadFinished", OnReloadFinished);
    relay("FootStep", FootStep);
    animator->AddEventHandler(*this, "TwrowGrenadeEvent", [this](const engine::AnimationEvent&) {
        // The grenade in the hand disappears before the subscribers run.
        if (CharacterAnimation* a = characterAnimation.get()) a->HideGrenade();
        ThrowGrenadeEvent.Invoke();
    });
    animator->AddEventHandler(*this, "ShootCycleEnded", [this](const engine::AnimationEvent&) {
        if (CharacterAnimation* a = characterAnimation.get()) a->ShootCycleEnded();
    });
    // These two clip events get empty handlers and have no effect here.
    for (const char* nothing : {"HideCurrentGun", "ExplodeBodyFX"})
        animator->AddEventHandler(*this, nothing, [](const engine::AnimationEvent&) {});
}

}  // namespace game
