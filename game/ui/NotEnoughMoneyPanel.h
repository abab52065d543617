#pragma once
#include "engine/core/Component.h"

namespace engine {
class Panel;
class UIElement;
}  // namespace engine

namespace game {

// The window the shop shows when the balance is short of a price; its OK button hides it.
class NotEnoughMoneyPanel : public engine::Component {
public:
    engine::Panel* window = nullptr;

    // Builds the window (hidden) under `parent`.
    void Build(engine::UIElement& parent);
    void Show() const;
    void OnOkClick() const;
};

}  // namespace game
