#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The sandbox inventory's categories.
enum class InventoryCategoryType : int32_t {
    Props = 0,
    Vehicles = 1,
    Buildings = 2,
    Pets = 3,
    Memes = 4,
    OtherVehicles = 5,
    Horses = 6,
    Food = 7,
};

std::string ToString(InventoryCategoryType type);  // the enumerator name; the number when unknown
std::optional<InventoryCategoryType> ParseInventoryCategoryType(std::string_view name);

}  // namespace game
