/*
 * Keeps a sign-in button and a leaderboard button in step with the player's state at Google Play.
 * Awake builds both and the leaderboard window, then subscribes to GPSController's events; Start
 * picks what to show at first, and Follow swaps the buttons on each later change. The click
 * handlers only send requests: sign-in results and leaderboard rows come back through the events.
 */
#include "game/ui/GooglePlayServicesMenuWidget.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/economy/DataModel.h"
#include "game/economy/StatisticsManager.h"
#include "game/economy/StorageController.h"
#include "game/services/GPSController.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

void GooglePlayServicesMenuWidget::Awake() {
    engine::Panel& root = gameObject().AddComponent<engine::UIView>("GooglePlayServicesMenuWidget")->panel();
    signInButton = MenuWidgets::AddButton(root, "sign_in", "Sign in", UILayout::At({0, 0}, {30, 182}, {200, 56}));
    MenuWidgets::Localize(gameObject(), signInButton->label(), "sign_in");
    signInButton->onClick += [this] { OnSignInBtn(); };
    // Takes the same place as the sign-in button, so the two must not be visible together; it
    // stays hidden until Follow shows it.
    leaderboardButton = MenuWidgets::AddButton(root, "leaderboard", "Leaderboard", UILayout::At({0, 0}, {30, 182}, {200, 56}));
    MenuWidgets::Localize(gameObject(), leaderboardButton->label(), "leaderboard");
    leaderboardButton->onClick += [this] { OnLeaderboardBtn(); };
    leaderboardButton->SetVisible(false);

    leaderboardPanel = MenuWidgets::AddWindow(root, "leaderboard_panel", UILayout::At({0.5f, 0.5f}, {0, 0}, {560, 520}));
    MenuWidgets::Localize(gameObject(), *MenuWidgets::AddLabel(*leaderboardPanel, "leaderboard_title", "Leaderboard",
                                                               UILayout::At({0.5f, 0}, {0, 36}, {500, 46}), 32),
                          "leaderboard");
    rowsLabel = MenuWidgets::AddLabel(*leaderboardPanel, "leaderboard_rows", "", UILayout::Fill(40, 80, 40, 90), 24);
    rowsLabel->alignment = engine::TextAlignment::UpperLeft;
    rowsLabel->verbatim = true;  // players' names
    auto* close = MenuWidgets::AddButton(*leaderboardPanel, "leaderboard_close", "OK", UILayout::At({0.5f, 1}, {0, -45}, {180, 56}));
    MenuWidgets::Localize(gameObject(), close->label(), "ok");
    close->onClick += [this] { leaderboardPanel->SetVisible(false); };

    // Both handlers capture this widget, so OnDestroy has to clear events_ before the object is
    // gone.
    events_.Add(*GPSController::Authenticated, [this](bool ok) { Follow(ok); });
    events_.Add(*GPSController::LeaderboardLoaded,
                [this](const std::vector<LeaderboardEntry>& rows, const std::string& error) {
                    std::string text;
                    for (const LeaderboardEntry& e : rows)
                        text += std::to_string(e.rank) + ".  " + e.name + "   " + std::to_string(e.score + 1) + "\n";
                    // An error message takes the place of the rows, and each load replaces the
                    // whole text. No rows and no error leave the label blank.
                    rowsLabel->text = !error.empty() ? error : text;
                });
}

void GooglePlayServicesMenuWidget::Start() {
    DataModel* dm = DataModel::instance.get();
    // A missing data model is treated like another store: neither button is offered.
    if (!dm || dm->storeType != StoreType::GooglePlay) {
        signInButton->SetVisible(false);
        leaderboardButton->SetVisible(false);
        return;
    }
    // Sign-in may have finished before this widget subscribed, so the current state is asked for
    // instead of waiting for an event.
    Follow(GPSController::IsAuthenticated());
}

void GooglePlayServicesMenuWidget::OnDestroy() { events_.Clear(); }

void GooglePlayServicesMenuWidget::Follow(bool signedIn) {
    signInButton->SetVisible(!signedIn);
    leaderboardButton->SetVisible(signedIn);
}

void GooglePlayServicesMenuWidget::OnSignInBtn() {
    // The buttons are left as they are here; they change only when Authenticated reports the
    // outcome.
    GPSController::CallAuthenticate(StorageController::PlayerName(), StatisticsManager::PlayerLevel());
}

void GooglePlayServicesMenuWidget::OnLeaderboardBtn() {
    // The window opens without waiting for the request below, so it shows the text of the last
    // load until LeaderboardLoaded replaces it.
    leaderboardPanel->SetVisible(true);
    // Moves the widget's whole root to the end of its siblings, so that the window is drawn over
    // the other menu parts.
    if (auto* view = GetComponent<engine::UIView>()) view->panel().SetAsLastSibling();
    GPSController::ShowLeaderboard();
}

}  // namespace game
