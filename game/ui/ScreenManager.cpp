/*
 * Keeps one current screen and moves between screens by hiding one and showing another. Each
 * screen remembers the one it was opened from in previousScreen, and HideScreen follows that link
 * back. The back key is shared through a frame number, so one press is handled once per frame.
 */
#include "game/ui/ScreenManager.h"

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Panel.h"
#include "game/ui/BaseScreen.h"
#include "game/ui/MainMenuScreen.h"

namespace game {

void ScreenManager::Awake() {
    instance.Set(this);
    // A screen set beforehand is kept; otherwise the main menu is current, though Show is not
    // called on it here.
    if (!currentScreen) currentScreen = mainMenuScreen;
}

void ScreenManager::OnDestroy() { instance.Release(this); }

void ScreenManager::ShowScreen(BaseScreen* screen) {
    if (!screen || screen == currentScreen) return;
    screen->previousScreen = currentScreen;
    if (currentScreen) currentScreen->Hide();
    screen->Show();
    currentScreen = screen;
}

void ScreenManager::HideScreen(BaseScreen* screen) {
    if (!screen) return;
    // A screen with no recorded predecessor goes back to the main menu.
    BaseScreen* back = screen->previousScreen ? screen->previousScreen : mainMenuScreen;
    screen->Hide();
    if (back && back != screen) back->Show();
    currentScreen = back;
}

void ScreenManager::ShowLoading(bool show) {
    if (loadingIndicator) loadingIndicator->SetVisible(show);
}

bool ScreenManager::loadingShown() const { return loadingIndicator && loadingIndicator->visible(); }

bool ScreenManager::IsINMainMenu() const {
    return currentScreen && currentScreen == static_cast<BaseScreen*>(mainMenuScreen);
}

bool ScreenManager::IsInMenuScene() {
    engine::App* app = engine::App::Current();
    return app && app->scenes().activeScene() == "MainMenu";
}

void ScreenManager::Back() {
    // Marks the key as used before the screen reacts, so TakeBackKey returns false for the rest of
    // this frame.
    backKeyFrame_ = app().time().frameCount;
    if (currentScreen) currentScreen->OnBackButtonClick();
}

// The first caller in a frame gets true and later ones false.
bool ScreenManager::TakeBackKey() {
    const uint64_t frame = app().time().frameCount;
    if (backKeyFrame_ == frame) return false;
    backKeyFrame_ = frame;
    return true;
}

}  // namespace game
