#pragma once
#include <string>
#include <vector>

namespace engine {

class UIElement;

// What a player would see wrong in a laid-out screen, found on the UI model itself (every
// box is known, no pixels needed). Tests run it on each screen at a few screen sizes.
struct LayoutFault {
    enum class Kind {
        Overlap,        // two shown widgets' boxes overlap and neither holds the other
        ShowsThrough,   // a see-through window lies over shown widgets
        TextOutside,    // a text cannot be fitted into its box even cut short
        OutsideParent,  // a widget sticks out of the button, picture or panel that holds it
        OutsideCanvas,  // a widget is partly off the screen
    };
    Kind kind;
    std::string first;   // the element's path (ids from the canvas down)
    std::string second;  // the other element, for overlaps
    std::string message;
};

const char* ToString(LayoutFault::Kind kind);

// Checks every shown element under `top` (a screen or the whole canvas). Widgets are the
// drawn things: texts with something to show, pictures, controls (a bare Selectable is an
// undrawn input area, not one), lists and panels with a background. Nested widgets (a caption on its button) may overlap; a widget under an
// opaque window drawn after it is covered, not overlapped; `UIElement::mayOverlap` opts
// an element out of the overlap rule. Rows of a list count as far as the list shows them.
std::vector<LayoutFault> CheckLayout(const UIElement& top);

// "MainMenu/close_game_window/close_game_yes": ids from the top of the tree (unnamed
// elements as their kind and index).
std::string PathOf(const UIElement& element);

std::string Describe(const std::vector<LayoutFault>& faults);  // one line per fault

}  // namespace engine
