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
// under the mouse by whole rows.
class UiInput : public engine::AppSystem {
public:
    static UiInput& Of(engine::App& app);  // made on first use
    explicit UiInput(engine::App& app) : app_(app) {}

    void BeginFrame() override;

    // The field typing goes to: the first focused one in the tree (clicked, or focused by
    // the game), if any.
    engine::InputField* focusedField() const;
    static constexpr int kMousePointer = -1;     // fingers count from 0

private:
    struct Hold {
        int pointer;
        engine::Ref<engine::Selectable> control;
    };
    void PointerDown(int pointer, glm::vec2 at);
    void PointerHeld(int pointer, glm::vec2 at);
    void PointerUp(int pointer);
    void Scroll(glm::vec2 at, float steps);
    void Type();

    engine::App& app_;
    std::vector<Hold> holds_;
};

}  // namespace render
