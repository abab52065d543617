#include "game/ui/ShopItemButton.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/BasePreviewPrefabItem.h"
#include "game/ui/LocalizationManager.h"

namespace game {

ShopItemButton::ShopItemButton(const BasePreviewPrefabItem& item) : engine::Button("shop_item_" + item.id) {
    label().alignment = engine::TextAlignment::MiddleLeft;
    label().verbatim = true;  // the item's name is data
    label().layout = engine::UILayout::Fill(64, 0, 126, 0);  // clear of the price
    icon = Add<engine::Image>("icon");
    icon->layout = {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {8, 0}, {44, 44}};
    icon->color = {0.55f, 0.6f, 0.7f, 1};
    priceText = Add<engine::Label>("price");
    priceText->layout = {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-12, 0}, {110, 40}};
    priceText->alignment = engine::TextAlignment::MiddleRight;
    priceText->fontSize = 22;
    lockImg = Add<engine::Image>("lock");
    lockImg->layout = engine::UILayout::Fill(0, 0, 0, 0);
    lockImg->color = {0, 0, 0, 0.55f};
    lockImg->mayOverlap = true;  // a veil over the whole row of a locked item
    openingLevelText = lockImg->Add<engine::Label>("opening_level");
    openingLevelText->layout = {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-12, 0}, {140, 40}};
    openingLevelText->alignment = engine::TextAlignment::MiddleRight;
    openingLevelText->fontSize = 22;
    openingLevelText->color = {1, 0.8f, 0.3f, 1};
    Fill(item);
}

void ShopItemButton::Fill(const BasePreviewPrefabItem& item) {
    itemId = item.id;
    SetText(item.id.substr(item.id.find('_') == 1 ? 2 : 0));  // sandbox ids start with their category digit
    // Thumbnails are names of pictures the game does not ship yet: a tinted square stands in.
    icon->color = {0.45f + float(item.order % 3) * 0.15f, 0.5f, 0.65f, 1};
    const bool bought = item.IsBought();
    const bool locked = item.IsLocked();
    priceText->text = bought ? LocalizationManager::Text("owned") : std::to_string(item.price);
    priceText->SetVisible(!locked);
    lockImg->SetVisible(locked);
    openingLevelText->text = LocalizationManager::Text("level") + " " + std::to_string(item.openingLevel + 1);
}

void ShopItemButton::SetSelected(bool selected) {
    color = selected ? glm::vec4{0.25f, 0.45f, 0.75f, 1} : glm::vec4{0.25f, 0.25f, 0.25f, 1};
}

}  // namespace game
