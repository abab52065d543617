/*
 * Makes a tween that blends an element's scale towards a target; begin stores the starting scale
 * in a shared value that apply reads, as both callbacks outlive the call.
 */
#include "game/hud/UIScaleTween.h"

#include <memory>

#include "engine/core/Ref.h"
#include "engine/ui/UIElement.h"

namespace game {

engine::Tween UIScaleTween(engine::UIElement& element, float to, double seconds) {
    engine::Ref<engine::UIElement> target(&element);
    auto from = std::make_shared<float>(1.0f);
    engine::Tween t;
    t.duration = seconds;
    // Only x is read, so an element with uneven axes becomes uniform at the first apply.
    t.begin = [target, from] {
        if (engine::UIElement* e = target.get()) *from = e->scale.x;
    };
    t.apply = [target, from, to](float k) {
        if (engine::UIElement* e = target.get()) {
            // From 1 to 1.5, k = 0.5 gives 1.25.
            const float s = *from + (to - *from) * k;
            e->scale = {s, s};
        }
    };
    return t;
}

}  // namespace game
