#pragma once
#include <string>

#include "engine/ui/UILayout.h"
#include "game/match/GameMode.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Label;
class Panel;
class UIElement;
}  // namespace engine

namespace game {

// The pieces the menu screens are built from, in one look: captions are English and, when a
// table key is given, follow the language in use through a LocalizedLabel2 on `owner`.
namespace MenuWidgets {

engine::Label* AddLabel(engine::UIElement& parent, std::string id, std::string text, engine::UILayout layout,
                        float fontSize = 24);
engine::Button* AddButton(engine::UIElement& parent, std::string id, std::string text, engine::UILayout layout);
engine::InputField* AddField(engine::UIElement& parent, std::string id, std::string placeholder,
                             engine::UILayout layout);
// A framed window in front of its screen, hidden until asked for.
engine::Panel* AddWindow(engine::UIElement& parent, std::string id, engine::UILayout layout);
// The full-screen background of a screen.
void PaintScreen(engine::Panel& screen);

void Localize(engine::GameObject& owner, engine::Label& label, std::string key);
// A button with the game type's caption.
engine::Button* AddModeButton(engine::GameObject& owner, engine::UIElement& parent, std::string id, GameMode mode,
                              engine::UILayout layout);

}  // namespace MenuWidgets

}  // namespace game
