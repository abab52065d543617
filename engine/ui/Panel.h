#pragma once
#include <glm/vec4.hpp>

#include "engine/ui/UIElement.h"

namespace engine {

// A container: a screen, a window, a group of controls. Draws its background when the
// colour is not fully transparent; a panel with a background takes the presses that land
// on it, so a window never lets a click through to the rows behind it. Windows over other
// controls are opaque (alpha 1): the layout check reports one that lets them show through.
class Panel : public UIElement {
public:
    using UIElement::UIElement;
    glm::vec4 color{0, 0, 0, 0};
    bool hasBackground() const { return color.a > 0; }
    bool isOpaque() const { return color.a >= 0.999f; }
};

}  // namespace engine
