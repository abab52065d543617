/*
 * Gives menu screens their shared behaviour: showing and hiding, the way back, and a title bar.
 * The back button and the Escape key both end in the virtual OnBackButtonClick, so one override
 * changes both; by default it asks the ScreenManager to hide this screen.
 */
#include "game/ui/BaseScreen.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIView.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/ScreenManager.h"

namespace game {

void BaseScreen::Update() {
    if (!isActive || !engine::Input::Get().GetKeyDown(engine::KeyCode::Escape)) return;
    // The screen that takes over this frame must not read the same key press again.
    ScreenManager* m = manager();
    // TakeBackKey is reached only by an active screen on a real key press, so hidden screens never
    // use it up. With no manager the press is acted on directly.
    if (!m || m->TakeBackKey()) OnBackButtonClick();
}

void BaseScreen::MoveToPreviousScreen() {
    if (ScreenManager* m = manager()) m->HideScreen(this);
}

void BaseScreen::OnBackButtonClick() { MoveToPreviousScreen(); }

void BaseScreen::OnShow() { isActive = true; }

void BaseScreen::OnHide() { isActive = false; }

void BaseScreen::Show() {
    gameObject().SetActive(true);
    transform().SetLocalPosition({0, 0, 0});
    // Runs after the object is active, whereas Hide calls OnHide when the object is already
    // inactive; overrides must allow for that.
    OnShow();
}

void BaseScreen::Hide() {
    gameObject().SetActive(false);
    OnHide();
}

// Creates the view on first use and returns the same panel afterwards, so callers need no setup
// step.
engine::Panel& BaseScreen::panel() {
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>(gameObject().name());
    return view->panel();
}

void BaseScreen::AddTitleAndBack(const char* titleId, const char* title, const char* titleKey) {
    engine::Panel& root = panel();
    const auto top = engine::UILayout::At({0.5f, 0}, {0, 36}, {480, 50});  // clear of the corners' controls
    auto* caption = MenuWidgets::AddLabel(root, titleId, title, top, 36);
    MenuWidgets::Localize(gameObject(), *caption, titleKey);
    auto* back = MenuWidgets::AddButton(root, "back", "Back", engine::UILayout::At({0, 0}, {30, 24}, {140, 50}));
    MenuWidgets::Localize(gameObject(), back->label(), "back");
    back->onClick += [this] { OnBackButtonClick(); };
}

ScreenManager* BaseScreen::manager() { return ScreenManager::instance.get(); }

void BaseScreen::MoveMenuCamera(const engine::Transform* viewpoint) {
    ScreenManager* m = manager();
    if (!m || !m->cam || !viewpoint) return;
    m->cam->transform().SetPositionAndRotation(viewpoint->position(), viewpoint->rotation());
}

}  // namespace game
