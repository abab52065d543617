/*
 * Makes the labels, buttons, fields and windows of the menu screens, so that they share one look.
 * Each Add function creates the element under its parent, sets its layout and returns a plain
 * pointer for the caller to adjust. Translation is a separate step: Localize attaches a component
 * to the owner object.
 */
#include "game/ui/MenuWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/ui/GameModeCaption.h"
#include "game/ui/LocalizedLabel2.h"

namespace game {

namespace MenuWidgets {

engine::Label* AddLabel(engine::UIElement& parent, std::string id, std::string text, engine::UILayout layout,
                        float fontSize) {
    auto* label = parent.Add<engine::Label>(std::move(id), std::move(text));
    label->layout = layout;
    label->fontSize = fontSize;
    return label;
}

engine::Button* AddButton(engine::UIElement& parent, std::string id, std::string text, engine::UILayout layout) {
    auto* button = parent.Add<engine::Button>(std::move(id), std::move(text));
    button->layout = layout;
    return button;
}

engine::InputField* AddField(engine::UIElement& parent, std::string id, std::string placeholder,
                             engine::UILayout layout) {
    auto* field = parent.Add<engine::InputField>(std::move(id));
    field->layout = layout;
    field->placeholder().text = std::move(placeholder);
    return field;
}

engine::Panel* AddWindow(engine::UIElement& parent, std::string id, engine::UILayout layout) {
    auto* window = parent.Add<engine::Panel>(std::move(id));
    window->layout = layout;
    window->color = {0.08f, 0.09f, 0.12f, 1};  // opaque: the rows behind never show through
    window->SetVisible(false);
    return window;
}

// The alpha of 0.55 lets the 3D menu scene show through, unlike the windows, which are opaque.
void PaintScreen(engine::Panel& screen) { screen.color = {0.12f, 0.14f, 0.18f, 0.55f}; }

void Localize(engine::GameObject& owner, engine::Label& label, std::string key) {
    // One component is added per call, so a label should be localized once. The component is given
    // the label's address, so the label has to stay alive as long as it is used there.
    owner.AddComponent<LocalizedLabel2>(&label, std::move(key));
}

engine::Button* AddModeButton(engine::GameObject& owner, engine::UIElement& parent, std::string id, GameMode mode,
                              engine::UILayout layout) {
    const GameModeCaption caption = GameModeCaption::Of(mode);
    engine::Button* button = AddButton(parent, std::move(id), caption.english, layout);
    // Tests the first character, so the key must not be null. An empty key means there is nothing
    // to look up, and the button keeps its English caption.
    if (*caption.key) Localize(owner, button->label(), caption.key);
    return button;
}

}  // namespace MenuWidgets

}  // namespace game
