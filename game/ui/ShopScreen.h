#pragma once
#include "game/ui/BaseScreen.h"

namespace engine {
class Transform;
class UIElement;
}  // namespace engine

namespace game {

class ShopController;

// The shop's screen: the sections, the item list, price, buy and apply, the balance and the
// way to the free coins, in front of the menu character or the item on its stand.
class ShopScreen : public BaseScreen {
public:
    static constexpr float kFieldOfView = 60;

    engine::Transform* CameraPosForThisScreen = nullptr;
    engine::UIElement* whiteBorder = nullptr;
    ShopController* controller = nullptr;  // the menu scene's; set by the scene builder

    void Awake() override;
    void Start() override;
    void OnShow() override;
    void OnHide() override;
    void OnFreeCoinsBtn();
    const char* screenName() const override { return "ShopScreen"; }

private:
    void Build();
    void HandOver();
    bool handedOver_ = false;
};

}  // namespace game
