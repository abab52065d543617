#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Collider;
class Transform;
}  // namespace engine

namespace game {

// A pad that launches what drives or steps onto it: a character straight up at `velocity`,
// a vehicle along the forward axis of `dir`. Every client hears it; only the client that
// owns the character or vehicle launches it (the others see it fly through its stream).
class JumpingPlatform : public engine::Component {
public:
    static constexpr const char* kSound = "launch_pad";

    engine::Ref<engine::GameObject> dir;  // forward: the launch direction for vehicles
    float velocity = 5;
    static constexpr float kPlacedVelocity = 12;  // the sandbox pad's: well over a jump
    engine::Ref<engine::AudioSource> audioSource;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void PlaySound();
};

}  // namespace game
