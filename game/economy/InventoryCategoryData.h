#pragma once
#include <string>
#include <vector>

#include "game/economy/InvItemPrefabData.h"
#include "game/economy/InventoryCategoryType.h"

namespace game {

// One sandbox category and its items, in display order.
struct InventoryCategoryData {
    int order = 0;
    std::string name;
    InventoryCategoryType categoryType = InventoryCategoryType::Props;
    std::string icon;
    std::vector<InvItemPrefabData> items;
};

}  // namespace game
