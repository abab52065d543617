#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/TextMetrics.h"

namespace engine {

// How a text is made to fit its box. A text never runs out of its box: it shrinks down to
// `minFontScale` of its size, then what still does not fit is cut and ends in "…".
struct TextFitRules {
    bool wrap = false;          // break lines between words at the box's width
    float minFontScale = 0.8f;  // 1 keeps the size
    bool keepLastLines = false;  // when lines must go, the first go (a log shows its end)
};

struct FittedText {
    struct Line {
        std::string text;
        float width = 0;
    };
    std::vector<Line> lines;
    float fontSize = 0;     // the size it is drawn at
    bool shortened = false;  // some of the text is not shown
    bool overflows = false;  // the box cannot hold even one line of "…" at the smallest size
    glm::vec2 size{0, 0};    // widest line × lines' height
};

inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // …

// Lays `text` ("\n" breaks lines) out in a box of `box` reference pixels.
FittedText FitText(std::string_view text, float fontSize, glm::vec2 box, const TextFitRules& rules = {},
                   const TextMetrics& metrics = TextMetrics::Default());

// The longest start of a line that fits `width` with "…" after it, and the "…".
std::string Ellipsize(std::string_view line, float fontSize, float width,
                      const TextMetrics& metrics = TextMetrics::Default());

}  // namespace engine
