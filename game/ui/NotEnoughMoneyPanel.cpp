/*
 * Makes a message window once in Build, which the owner must call with a parent element, and
 * afterwards just switches its visibility from Show and the OK button.
 */
#include "game/ui/NotEnoughMoneyPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

void NotEnoughMoneyPanel::Build(engine::UIElement& parent) {
    window = MenuWidgets::AddWindow(parent, "not_enough_money_panel", UILayout::At({0.5f, 0.5f}, {0, 0}, {520, 230}));
    MenuWidgets::Localize(gameObject(),
                          *MenuWidgets::AddLabel(*window, "not_enough_money_text", "Not enough money",
                                                 UILayout::At({0.5f, 0}, {0, 60}, {480, 60}), 32),
                          "not_enough_money");
    MenuWidgets::AddButton(*window, "not_enough_money_ok", "OK", UILayout::At({0.5f, 1}, {0, -50}, {180, 60}))->onClick +=
        [this] { OnOkClick(); };
}

// The window is null until Build has run; a call before that does nothing.
void NotEnoughMoneyPanel::Show() const {
    if (window) window->SetVisible(true);
}

// Hides the window but keeps it, so Show can bring it back without another Build.
void NotEnoughMoneyPanel::OnOkClick() const {
    if (window) window->SetVisible(false);
}

}  // namespace game
