#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace game {

// The game service's buttons in the menu: sign in while signed out, the leaderboard while
// signed in; the leaderboard opens a panel with the top rows of our leaderboard.
class GooglePlayServicesMenuWidget : public engine::Component {
public:
    engine::Button* leaderboardButton = nullptr;
    engine::Button* signInButton = nullptr;
    engine::Panel* leaderboardPanel = nullptr;
    engine::Label* rowsLabel = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnSignInBtn();
    void OnLeaderboardBtn();

private:
    void Follow(bool signedIn);
    engine::EventSubscriptions events_;
};

}  // namespace game
