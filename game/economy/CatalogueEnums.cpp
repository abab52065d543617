/*
 * Converts the catalogue enums to and from the names used for them, through one name table per
 * enum. A name's position in its table is cast straight to the enum value, so table order and enum
 * numbers must stay in step.
 */
#include <algorithm>
#include <array>

#include "game/economy/InventoryCategoryType.h"
#include "game/economy/StoreType.h"

namespace game {

namespace {

constexpr std::array<std::string_view, 8> kCategoryNames = {
    "Props", "Vehicles", "Buildings", "Pets", "Memes", "OtherVehicles", "Horses", "Food"};

constexpr std::array<std::string_view, 4> kStoreNames = {"GooglePlay", "IOS_AppStore", "GalaxyStore",
                                                         "HuaweiStore"};

template <class Names>
int IndexOf(const Names& names, std::string_view name) {
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

}  // namespace

std::string ToString(InventoryCategoryType type) {
    // A value outside the table is printed as its number, so 9 becomes "9", which the parser does
    // not accept back.
    int i = int(type);
    return i >= 0 && i < int(kCategoryNames.size()) ? std::string(kCategoryNames[i]) : std::to_string(i);
}

std::optional<InventoryCategoryType> ParseInventoryCategoryType(std::string_view name) {
    int i = IndexOf(kCategoryNames, name);
    if (i < 0) return std::nullopt;
    return InventoryCategoryType(i);
}

std::optional<StoreType> ParseStoreType(std::string_view name) {
    int i = IndexOf(kStoreNames, name);
    if (i < 0) return std::nullopt;
    return StoreType(i);
}

}  // namespace game
