#pragma once
#include "game/economy/BasePreviewPrefabItem.h"
#include "game/economy/InventoryCategoryType.h"

namespace game {

// A sandbox item: a prop, building, vehicle, pet, horse or food the player can place.
class InvItemPrefabData : public BasePreviewPrefabItem {
public:
    InventoryCategoryType categoryType = InventoryCategoryType::Props;
    float scaleForShop = 1.0f;               // uniform scale of the shop preview
    float linearSize = 0.0f;                 // length along the spawn direction, metres
    bool raycastGroundForSpawnPoint = false;  // spawn on the ground below the spawn pivot
    int spawnLimitCount = 0;                 // authored, but nothing depends on it
};

}  // namespace game
