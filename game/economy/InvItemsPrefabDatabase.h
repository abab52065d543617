#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "engine/util/ContentPath.h"
#include "game/economy/InventoryCategoryData.h"

namespace game {

// The sandbox catalogue: categories of placeable items, read from catalogue/sandbox.json
// when the first copy comes into being.
class InvItemsPrefabDatabase : public engine::Component {
public:
    static inline engine::OneOfAKind<InvItemsPrefabDatabase> instance;

    explicit InvItemsPrefabDatabase(std::string contentDir = engine::ContentDir()) : contentDir_(std::move(contentDir)) {}

    std::vector<InventoryCategoryData> InventoryCategories;  // display order

    // The items of the first category of that type; empty when there is none.
    const std::vector<InvItemPrefabData>& GetCategoryItems(InventoryCategoryType cat) const;

    void Awake() override;
    void OnDestroy() override;

private:
    std::string contentDir_;
};

}  // namespace game
