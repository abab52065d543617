#pragma once
#include <glm/vec2.hpp>

#include "engine/ui/UIRect.h"

namespace engine {

// Where an element sits inside its parent, in reference pixels. Anchors are fractions of
// the parent's rect (0,0 top-left, 1,1 bottom-right). When both anchors are equal the
// element has a fixed `size` and `position` offsets its pivot from the anchor point; when
// they differ the element stretches between them and `size` is added to the stretched size
// (negative shrinks), which is all a menu layout needs.
struct UILayout {
    glm::vec2 anchorMin{0, 0};
    glm::vec2 anchorMax{0, 0};
    glm::vec2 pivot{0, 0};     // the point of the element that `position` places
    glm::vec2 position{0, 0};  // offset of the pivot from the anchor point
    glm::vec2 size{100, 30};

    // Fixed size, pivot placed `position` away from the anchor point (pivot = anchor).
    static UILayout At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        return {anchor, anchor, anchor, position, size};
    }
    // Fills the parent, inset by the margins.
    static UILayout Fill(float left = 0, float top = 0, float right = 0, float bottom = 0) {
        return {{0, 0}, {1, 1}, {0, 0}, {left, top}, {-(left + right), -(top + bottom)}};
    }

    UIRect Resolve(const UIRect& parent, glm::vec2 scale = {1, 1}) const {
        const glm::vec2 lo = parent.min() + anchorMin * parent.size();
        const glm::vec2 hi = parent.min() + anchorMax * parent.size();
        const glm::vec2 full = (hi - lo + size) * scale;
        const glm::vec2 pivotAt = lo + (hi - lo) * pivot + position;
        const glm::vec2 topLeft = pivotAt - full * pivot;
        return {topLeft.x, topLeft.y, full.x, full.y};
    }
};

}  // namespace engine
