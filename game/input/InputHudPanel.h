#pragma once
#include <vector>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Panel;
class UIElement;
}  // namespace engine

namespace game {

class MatchContext;
// The match's touch controls until the in-game window brings its own: a look area over
// the whole screen, the stick's area on the left, and the buttons "fire", "jump",
// "reload", "medicine", "interact" and the "autoshoot" switch, bound to the
// GameInputController and JoystickController on the same object. Shown only while the
// local character exists, so it never lies over the team panel. It is the on-foot panel of
// the in-game window, which shows and hides it with the main HUD.
//
// On the desktop the mouse and keys do all of it: with `hideUntilTouch` set (the windowed
// client, unless the player asked for the touch buttons) the buttons and the stick stay
// hidden until a finger touches the screen. The auto-shoot switch has a caption and, while
// the mouse is over it, a tip saying what it does.
class InputHudPanel : public engine::Component {
public:
    static inline engine::AppLocal<bool> hideUntilTouch;

    void Awake() override;
    void Update() override;

private:
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
    engine::Ref<engine::Panel> hud_;
    std::vector<engine::Ref<engine::UIElement>> touchOnly_;  // hidden on the desktop until a touch
    engine::Ref<engine::UIElement> autoshoot_, autoshootTip_;
    bool touched_ = false;
};

}  // namespace game
