#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/AppSystem.h"
#include "engine/core/Ref.h"

namespace engine {
class App;
class InputField;
class ScrollList;
class Selectable;
class UIElement;
}  // namespace engine

namespace render {

// Lets the player work the UI model with the mouse and fingers, at the start of each
// frame once the input is latched. A pointer that comes down on a control presses it and
// its coming up releases it (a click, if the control is still interactable), each finger
// on its own so fire can be held while another finger looks around; a held slider follows
// its pointer; a clicked input field takes the typed text, Backspace, Enter (submit) and
// Escape (end edit), and a press anywhere else ends its edit; the wheel scrolls the list
// under the mouse by whole rows, and a pointer dragged up or down on a list scrolls it
// (the row it came down on lets go without a click) or, on its scroll bar, moves the bar.
class UiInput : public engine::AppSystem {
public:
    static UiInput& Of(engine::App& app);  // made on first use
    explicit UiInput(engine::App& app) : app_(app) {}

    void BeginFrame() override;

    // The field typing goes to: the first focused one in the tree (clicked, or focused by
    // the game), if any.
    engine::InputField* focusedField() const;
    static constexpr int kMousePointer = -1;     // fingers count from 0
    static constexpr float kDragStart = 8;       // reference pixels a pointer moves before a list drags

private:
    struct Hold {
        int pointer;
        engine::Ref<engine::Selectable> control;
    };
    struct ListDrag {
        int pointer;
        engine::Ref<engine::ScrollList> list;
        glm::vec2 start;       // canvas point where the pointer came down
        float startPixels;     // the list's scroll then
        bool onBar;            // came down on the scroll bar
        bool dragging = false;
    };
    void PointerDown(int pointer, glm::vec2 at);
    void PointerHeld(int pointer, glm::vec2 at);
    void PointerUp(int pointer);
    void Scroll(glm::vec2 at, float steps);
    void Type();

    engine::App& app_;
    std::vector<Hold> holds_;
    std::vector<ListDrag> drags_;
};

}  // namespace render
