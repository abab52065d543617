#pragma once
#include "engine/core/Component.h"

namespace engine {
class Panel;
}

namespace game {

// Asks the player to rate the game every few starts of the main menu ("MenuLaunchesCount"),
// until the player says never ("NeverAskRate"). Only for builds of the two big stores and
// only while a store page for the platform is configured.
class ReviewGameWidget : public engine::Component {
public:
    engine::Panel* window = nullptr;
    int askingLaunchPeriod = 5;  // -1: every start, 0: never

    void Awake() override;
    void Start() override;
    void OnBtnYes();
    void OnBtnLater();
    void OnBtnNever();

private:
    std::string StorePage() const;
};

}  // namespace game
