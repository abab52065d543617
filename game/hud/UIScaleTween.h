#pragma once
#include "engine/core/Tweens.h"

namespace engine {
class UIElement;
}

namespace game {

// A value animation of a UI element's scale (both axes) from its scale when the step
// starts to `to`; it does nothing once the element is gone.
engine::Tween UIScaleTween(engine::UIElement& element, float to, double seconds);

}  // namespace game
