/*
 * Builds an alert window with an OK button and ties it to the multiplayer controller's
 * Disconnected event. A failed connect or a lost connection shows the window and, through
 * ScreenManager, takes the player back to the main menu. The window is made once and OK just hides
 * it, so the same one serves the next failure.
 */
#include "game/ui/NoInternetAlert.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/match/MultiplayerController.h"
#include "game/ui/MainMenuScreen.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/ScreenManager.h"
#include "game/util/LogListener.h"

namespace game {

using engine::UILayout;

void NoInternetAlert::Awake() {
    engine::Panel& root = gameObject().AddComponent<engine::UIView>("NoInternetAlert")->panel();
    window = MenuWidgets::AddWindow(root, "no_internet_alert", UILayout::At({0.5f, 0.5f}, {0, 0}, {600, 240}));
    MenuWidgets::Localize(gameObject(), *MenuWidgets::AddLabel(*window, "no_internet_text", "No connection to the server",
                                                               UILayout::At({0.5f, 0}, {0, 70}, {560, 60}), 30),
                          "no_internet");
    auto* ok = MenuWidgets::AddButton(*window, "no_internet_ok", "OK", UILayout::At({0.5f, 1}, {0, -50}, {180, 60}));
    MenuWidgets::Localize(gameObject(), ok->label(), "ok");
    ok->onClick += [this] { Ok(); };
    events_.Add(*MultiplayerController::Disconnected, [this](const net::DisconnectInfo& info) {
        if (info.cause != net::DisconnectCause::ConnectFailed && info.cause != net::DisconnectCause::Lost) return;
        window->SetVisible(true);
        // The whole view moves, not just the window, because it is the view's panel that has the
        // other views as siblings.
        if (auto* view = GetComponent<engine::UIView>()) view->panel().SetAsLastSibling();
        if (ScreenManager* m = ScreenManager::instance.get()) {
            if (m->logListener) m->logListener->CleanLog();
            m->ShowLoading(false);
            // ShowScreen hides the screen the player was on and records it as the main menu's
            // previousScreen.
            if (m->mainMenuScreen && m->currentScreen != m->mainMenuScreen) m->ShowScreen(m->mainMenuScreen);
        }
    });
}

// The handler captures this, so it must be unsubscribed before the component goes.
void NoInternetAlert::OnDestroy() { events_.Clear(); }

void NoInternetAlert::Ok() { window->SetVisible(false); }

}  // namespace game
