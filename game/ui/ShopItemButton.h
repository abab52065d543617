#pragma once
#include "engine/ui/Button.h"

namespace engine {
class Image;
}

namespace game {

class BasePreviewPrefabItem;

// One item of the shop's list: its icon and name, the price, and the lock with the level
// that opens it while the player's level is below it.
class ShopItemButton : public engine::Button {
public:
    explicit ShopItemButton(const BasePreviewPrefabItem& item);  // id "shop_item_<id>"

    engine::Image* icon = nullptr;
    engine::Image* lockImg = nullptr;
    engine::Label* openingLevelText = nullptr;
    engine::Label* priceText = nullptr;
    std::string itemId;

    void Fill(const BasePreviewPrefabItem& item);
    void SetSelected(bool selected);
};

}  // namespace game
