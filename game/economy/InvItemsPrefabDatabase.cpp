/*
 * Loads the sandbox categories once, in the instance that wins the claim, and finds a category's
 * items by linear search.
 */
#include "game/economy/InvItemsPrefabDatabase.h"

#include "engine/core/DebugLog.h"
#include "game/economy/CatalogueLoader.h"

namespace game {

const std::vector<InvItemPrefabData>& InvItemsPrefabDatabase::GetCategoryItems(InventoryCategoryType cat) const {
    // Static, because callers receive a reference that must outlive the call.
    static const std::vector<InvItemPrefabData> kNone;
    for (const InventoryCategoryData& category : InventoryCategories)
        if (category.categoryType == cat) return category.items;
    return kNone;
}

void InvItemsPrefabDatabase::Awake() {
    if (!instance.Claim(this)) return;
    std::string error;
    // A failure may still leave the good entries loaded.
    if (!LoadInventoryCategories(contentDir_ + "/catalogue/sandbox.json", InventoryCategories, error))
        engine::LogError("catalogue: " + error);
}

void InvItemsPrefabDatabase::OnDestroy() { instance.Release(this); }

}  // namespace game
