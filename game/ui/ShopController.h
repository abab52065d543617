#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "game/economy/ProductMode.h"

namespace engine {
class Button;
class GameObject;
class Label;
class Panel;
class ScrollList;
class Transform;
}  // namespace engine

namespace game {

class BasePreviewPrefabItem;
class GunPropsWidget;
class PlayerShopPreview;
class ShopItemButton;

// The shop of the menu scene: the list of the section on show, the item chosen, buying and
// applying, the menu character with the chosen gun, and the vehicle or animal turning on
// its stand. The shop screen builds the controls and hands them over.
class ShopController : public engine::Component {
public:
    static inline engine::OneOfAKind<ShopController> instance;

    ProductMode productMode = ProductMode::WeaponsCat1;
    engine::ScrollList* scrollViewContent = nullptr;
    std::vector<ShopItemButton*> shopItemButtons;
    std::vector<const BasePreviewPrefabItem*> tempList;
    engine::Button* BuyButton = nullptr;
    engine::Button* ApplyButton = nullptr;
    engine::Label* BalanceLabel = nullptr;
    engine::Label* PriceLabel = nullptr;
    engine::Label* ApplyBtnLabel = nullptr;
    engine::Panel* NotEnoughMoneyPanel_ = nullptr;
    engine::Ref<GunPropsWidget> gunPropsWidget;  // the gun panel, on the shop screen
    engine::Transform* menuPlayerPivot = nullptr;
    engine::Transform* shopCarPivot = nullptr;
    engine::Transform* shopPetPivot = nullptr;
    bool hasSessionBought = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CreateMenuPlayer();
    void OnShow();
    void OnLeaveShop();
    void UpdateScrollViewContent();
    void OnShopItemButtonClick(const BasePreviewPrefabItem& item);
    void OnBtnChangeMode(ProductMode mode);
    void OnBuyBtnClick();
    void OnApplyBtnClick() { ApplyBought(); }
    void ApplyBought();
    void UpdateAfterBalanceSetUp();
    void OnOkClick();  // the not-enough-money panel's button

    // The item tapped last, while it is still listed; null otherwise.
    const BasePreviewPrefabItem* lastSelectedShopItem() const;
    PlayerShopPreview* playerShopPreview() const { return preview_.get(); }
    engine::GameObject* shopCarHolder() const { return shopCarHolder_.get(); }
    ShopItemButton* ButtonOf(const std::string& itemId) const;

private:
    void ShowBalance();
    void ShowBuyOrApply(const BasePreviewPrefabItem& item);
    void DestroyPreview();
    void ShowStandPreview(const BasePreviewPrefabItem& item, bool animal);
    void SelectFirst();
    // The gun panel: the gun in the character's hands in a gun section, hidden elsewhere.
    void ShowGunPanel();

    std::string selectedId_;
    engine::Ref<PlayerShopPreview> preview_;
    engine::Ref<engine::GameObject> shopCarHolder_;
    engine::EventSubscriptions events_;
};

}  // namespace game
