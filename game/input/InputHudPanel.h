#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Panel;
}  // namespace engine

namespace game {

// The match's touch controls until the in-game window brings its own: a look area over
// the whole screen, the stick's area on the left, and the buttons "fire", "jump",
// "reload", "medicine", "interact" and the "autoshoot" switch, bound to the
// GameInputController and JoystickController on the same object. Shown only while the
// local character exists, so it never lies over the team panel. Until the killer window
// exists it also carries that window's "respawn" button: shown while the local character
// is dead, usable 3 seconds after the death, never in battle royale.
class InputHudPanel : public engine::Component {
public:
    static constexpr double kRespawnDelaySeconds = 3;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Panel> hud_;
    engine::Ref<engine::Button> respawn_;
    double diedAt_ = -1;
};

}  // namespace game
