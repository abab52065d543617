/*
 * Asks for the password of one room and passes it to the GameConnectionScreen. Show stores the
 * room and resets the window, OnJoinBtnClick checks the input and sends the join request, and
 * OnPasswordRefused reopens the form for another try. While waiting_ is set, further attempts are
 * ignored; a refusal, closing the window or a new Show clears it.
 */
#include "game/ui/EnterPasswordPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/ui/GameConnectionScreen.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;
using MenuWidgets::Localize;

void EnterPasswordPanel::Awake() {
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("RoomPasswordWindow");
    window_ = MenuWidgets::AddWindow(view->panel(), "room_password_window",
                                     UILayout::At({0.5f, 0.5f}, {0, 0}, {520, 320}));
    Localize(gameObject(), *MenuWidgets::AddLabel(*window_, "room_password_title", "Password",
                                                  UILayout::At({0.5f, 0}, {0, 30}, {340, 44}), 30),
             "password");
    passInput = MenuWidgets::AddField(*window_, "room_password", "", UILayout::At({0.5f, 0}, {0, 92}, {420, 56}));
    // Submitting the field takes the same path as the button, so the checks there cover both.
    passInput->onSubmit += [this](const std::string&) { OnJoinBtnClick(); };
    auto* incorrect = MenuWidgets::AddLabel(*window_, "password_incorrect", "Incorrect password",
                                            UILayout::At({0.5f, 0}, {0, 156}, {440, 36}), 22);
    incorrect->color = {1, 0.35f, 0.3f, 1};
    Localize(gameObject(), *incorrect, "incorrect_password");
    passwordIsIncorrect = incorrect;
    passwordIsIncorrect->SetVisible(false);
    joinButton_ =
        MenuWidgets::AddButton(*window_, "password_join", "Join", UILayout::At({0.5f, 1}, {0, -24}, {220, 60}));
    Localize(gameObject(), joinButton_->label(), "join_btn");
    joinButton_->onClick += [this] { OnJoinBtnClick(); };
    auto* close = MenuWidgets::AddButton(*window_, "password_close", "X", UILayout::At({1, 0}, {-16, 16}, {44, 44}));
    close->label().verbatim = true;
    close->onClick += [this] { CloseWindow(); };
}

void EnterPasswordPanel::Show(const net::RoomInfo& roomToJoin) {
    room = roomToJoin;
    // Clears what an earlier attempt may have left behind, including a refusal that came after the
    // window was closed.
    waiting_ = false;
    gameObject().SetActive(true);
    passInput->SetText("");
    passwordIsIncorrect->SetVisible(false);
    joinButton_->interactable = true;
    window_->SetVisible(true);
}

void EnterPasswordPanel::CloseWindow() {
    room.reset();
    waiting_ = false;
    // Tested because the window does not exist until Awake has run.
    if (window_) window_->SetVisible(false);
    gameObject().SetActive(false);
}

void EnterPasswordPanel::OnJoinBtnClick() {
    // The disabled button does not stop a submit from the text field, so the flag is needed as
    // well.
    if (waiting_) return;
    passwordIsIncorrect->SetVisible(false);
    // With no room stored, or a room that needs no password, the window just closes and no join is
    // sent.
    if (!room || !room->hasPassword) {
        CloseWindow();
        return;
    }
    const std::string typed = passInput->text();
    if (typed.empty()) {
        // Every protected room has a password that is not empty: no need to ask.
        passwordIsIncorrect->SetVisible(true);
        return;
    }
    // Set before JoinRoom, so a refusal delivered inside that call is not overwritten afterwards,
    // which would leave the form locked.
    waiting_ = true;
    joinButton_->interactable = false;  // one answer at a time
    if (gameConnectionScreen) gameConnectionScreen->JoinRoom(room->name, typed);
}

// The room and the typed text are kept, so the player can correct the password and press Join
// again.
void EnterPasswordPanel::OnPasswordRefused() {
    waiting_ = false;
    joinButton_->interactable = true;
    passwordIsIncorrect->SetVisible(true);
}

// False before Awake has built the window, and also while a parent hides it.
bool EnterPasswordPanel::shown() const { return window_ && window_->IsVisibleInHierarchy(); }

}  // namespace game
