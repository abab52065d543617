/*
 * Builds a confirmation window with a Yes and a No button and switches its visibility. Yes hides
 * it and asks GameController for the main menu. window_ stays null until Awake has claimed the
 * instance, and until then showing and hiding do nothing and shown() is false.
 */
#include "game/ui/LeaveMatchWindow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/match/GameController.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

void LeaveMatchWindow::Awake() {
    if (!instance.Claim(this)) return;
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("LeaveMatchWindow");
    window_ = MenuWidgets::AddWindow(view->panel(), "leave_match_window", UILayout::At({0.5f, 0.5f}, {0, 0}, {480, 220}));
    MenuWidgets::Localize(gameObject(),
                          *MenuWidgets::AddLabel(*window_, "leave_match_title", "Leave the match?",
                                                 UILayout::At({0.5f, 0}, {0, 36}, {420, 50}), 30),
                          "leave_match_title");
    // The buttons are centred at 27% and 73% of the 480 width, about 130 and 350, so two buttons
    // of 190 leave some 30 between them.
    auto* yes = MenuWidgets::AddButton(*window_, "leave_match_yes", "Yes", {{0.27f, 1}, {0.27f, 1}, {0.5f, 1}, {0, -28}, {190, 60}});
    MenuWidgets::Localize(gameObject(), yes->label(), "yes");
    yes->onClick += [this] { Leave(); };
    auto* no = MenuWidgets::AddButton(*window_, "leave_match_no", "No", {{0.73f, 1}, {0.73f, 1}, {0.5f, 1}, {0, -28}, {190, 60}});
    MenuWidgets::Localize(gameObject(), no->label(), "no");
    no->onClick += [this] { Hide(); };
}

bool LeaveMatchWindow::shown() const { return window_ && window_->visible(); }

void LeaveMatchWindow::Toggle() {
    if (shown()) Hide();
    else Show();
}

void LeaveMatchWindow::Show() {
    if (window_) window_->SetVisible(true);
}

void LeaveMatchWindow::Hide() {
    if (window_) window_->SetVisible(false);
}

void LeaveMatchWindow::Leave() {
    // Hidden first, so the window closes even when there is no GameController to act.
    Hide();
    if (GameController* gc = GameController::instance.get()) gc->GoToMainMenu();
}

}  // namespace game
