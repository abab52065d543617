#pragma once
#include <glm/vec4.hpp>

#include "engine/ui/UIElement.h"

namespace engine {

// A container: a screen, a window, a group of controls. Draws its background when the
// colour is not fully transparent.
class Panel : public UIElement {
public:
    using UIElement::UIElement;
    glm::vec4 color{0, 0, 0, 0};
};

}  // namespace engine
