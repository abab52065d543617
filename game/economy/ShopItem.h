#pragma once
#include "engine/core/Component.h"
#include "game/economy/ShopItemData.h"

namespace game {

// Carried by every character template (and by templates the shop previews): the template's
// shop record, filled from the catalogue when the template is built.
class ShopItem : public engine::Component, public ShopItemData {
public:
    ShopItem() = default;
    explicit ShopItem(const ShopItemData& data) : ShopItemData(data) {}
};

}  // namespace game
