#pragma once
#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/TextFit.h"
#include "engine/ui/UIElement.h"

namespace engine {

enum class TextAlignment : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A text. "\n" in the text breaks the line. It always stays in its rect: `fit` says how
// (shrink a little, wrap, then cut with "…"); `Fitted()` is what the screen shows.
class Label : public UIElement {
public:
    explicit Label(std::string id = {}, std::string text = {}) : UIElement(std::move(id)), text(std::move(text)) {}

    std::string text;             // UTF-8
    float fontSize = 24;          // reference pixels
    glm::vec4 color{1, 1, 1, 1};  // RGBA 0..1
    bool bold = false;            // drawn a second time a pixel to the right
    TextAlignment alignment = TextAlignment::MiddleCenter;
    TextFitRules fit;
    // Shows data (a name, a number, a version), not a caption: there is nothing to translate.
    bool verbatim = false;

    FittedText Fitted() const { return FitText(text, fontSize, rect().size(), fit); }
};

}  // namespace engine
