/*
 * Maps shop sections to the items they list, reading the live DataModel and InvItemsPrefabDatabase
 * instances on each call. The pointers returned by Items refer to elements of those managers'
 * vectors, so they hold only while the managers live and the vectors stay unchanged.
 */
#include "game/economy/ShopCatalogue.h"

#include <algorithm>

#include "game/economy/DataModel.h"
#include "game/economy/InvItemsPrefabDatabase.h"

namespace game::ShopCatalogue {

// A switch, not a cast: the two enums number the same names differently (Vehicles is 6 here and 1
// there).
std::optional<InventoryCategoryType> CategoryOf(ProductMode mode) {
    switch (mode) {
        case ProductMode::Vehicles: return InventoryCategoryType::Vehicles;
        case ProductMode::Pets: return InventoryCategoryType::Pets;
        case ProductMode::OtherVehicles: return InventoryCategoryType::OtherVehicles;
        case ProductMode::Horses: return InventoryCategoryType::Horses;
        default: return std::nullopt;
    }
}

bool IsWeaponSection(ProductMode mode) { return mode == ProductMode::WeaponsCat1 || mode == ProductMode::WeaponsCat2; }
bool IsVehicleSection(ProductMode mode) { return mode == ProductMode::Vehicles || mode == ProductMode::OtherVehicles; }
bool IsAnimalSection(ProductMode mode) { return mode == ProductMode::Pets || mode == ProductMode::Horses; }

std::vector<const BasePreviewPrefabItem*> Items(ProductMode mode) {
    std::vector<const BasePreviewPrefabItem*> items;
    if (mode == ProductMode::WeaponsCat1) {
        if (DataModel* dm = DataModel::instance.get()) {
            for (const auto& gun : dm->PreviewGuns) items.push_back(&gun);
            // Lowest order first, and guns of equal order keep their catalogue order.
            std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->order < b->order; });
        }
        return items;
    }
    // WeaponsCat2 also arrives here, has no category and yields an empty list.
    if (const auto category = CategoryOf(mode))
        if (InvItemsPrefabDatabase* db = InvItemsPrefabDatabase::instance.get())
            for (const auto& item : db->GetCategoryItems(*category)) items.push_back(&item);
    return items;
}

}  // namespace game::ShopCatalogue
