#pragma once
#include <optional>
#include <vector>

#include "game/economy/BasePreviewPrefabItem.h"
#include "game/economy/InventoryCategoryType.h"
#include "game/economy/ProductMode.h"

namespace game {

// What each shop section sells. Guns are the catalogue's preview guns in their order; the
// vehicle and animal sections are the sandbox catalogue's categories of the same name. The
// other sections have a number but nothing to sell (an empty list).
namespace ShopCatalogue {

std::vector<const BasePreviewPrefabItem*> Items(ProductMode mode);
std::optional<InventoryCategoryType> CategoryOf(ProductMode mode);
bool IsWeaponSection(ProductMode mode);   // WeaponsCat1, WeaponsCat2
bool IsVehicleSection(ProductMode mode);  // Vehicles, OtherVehicles
bool IsAnimalSection(ProductMode mode);   // Pets, Horses

}  // namespace ShopCatalogue

}  // namespace game
