#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
struct AnimationEvent;
}  // namespace engine
namespace game {

class CharacterAnimation;

// On the animated model, beside its Animator: takes the clip events by name and passes
// them on. The shot, melee and grenade moments and the weapon's sounds go out as events
// the weapons subscribe to (they sit above the character); the attack cycle's end goes to
// CharacterAnimation.
class AnimationsEventsHandler : public engine::Component {
public:
    engine::Ref<CharacterAnimation> characterAnimation;  // found up the parents

    engine::Event<> ShootEvent;            // → the character's PushBullet
    engine::Event<> MeleeAttackEvent;      // → ApplyMeleeAttack
    engine::Event<> ThrowGrenadeEvent;     // → ThrowGrenadeAnimEvent (the grenade leaves the hand)
    engine::Event<> ThrowGrenadeEventEnd;  // → ThrowGrenadeAnimEventEnd
    engine::Event<> PlayShootSound, PlayReloadSound, PlayBoltSound;  // → the current weapon
    engine::Event<> OnReloadFinished;      // → the current weapon, when one is held
    engine::Event<> FootStep;              // a foot touched the ground (sound)

    void Awake() override;
};

}  // namespace game
