#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"

namespace engine {
class Camera;
class Panel;
}  // namespace engine
namespace game {

class BaseScreen;
class GameConnectionScreen;
class GameTypeSelectScreen;
class LogListener;
class MainMenuScreen;

// The menu scene's screen stack: one screen on show at a time, each remembering the one it
// replaced. `instance` is the manager of the menu scene now loaded: set when a manager comes
// into being, cleared when it is destroyed, so after a match the fresh menu's manager is the
// one everybody reaches (keeping the first one would leave a manager of a destroyed scene).
class ScreenManager : public engine::Component {
public:
    static inline engine::OneOfAKind<ScreenManager> instance;

    BaseScreen* currentScreen = nullptr;
    MainMenuScreen* mainMenuScreen = nullptr;
    BaseScreen* multiplayerConnectScreen = nullptr;  // the connection-progress screen: not built yet
    GameTypeSelectScreen* gameTypeSelectScreen = nullptr;
    GameConnectionScreen* gameConnectionScreen = nullptr;
    BaseScreen* loadSavedGameScreen = nullptr;  // saved games: not built yet
    BaseScreen* shopScreen = nullptr;           // shop: not built yet
    BaseScreen* freeMoneyScreen = nullptr;      // free coins
    BaseScreen* settingsScreen = nullptr;       // the player's settings
    engine::Panel* loadingIndicator = nullptr;
    LogListener* logListener = nullptr;
    engine::Camera* cam = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // The screen replaces the one on show and remembers it. Showing the screen already on
    // show changes nothing (it would otherwise become its own way back).
    void ShowScreen(BaseScreen* screen);
    // Hides the screen and shows the one it replaced (the main menu when it replaced none).
    void HideScreen(BaseScreen* screen);
    void ShowLoading(bool show);
    bool loadingShown() const;
    bool IsINMainMenu() const;
    static bool IsInMenuScene();

    // The back key, for callers that have no keyboard to feed (a phone's back button, tests):
    // the screen on show handles it as its back button.
    void Back();
    // True for the first screen that asks in a frame: one press of the key acts once.
    bool TakeBackKey();

private:
    uint64_t backKeyFrame_ = UINT64_MAX;
};

}  // namespace game
