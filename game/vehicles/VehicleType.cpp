/*
 * Translates vehicle and wheel types to names and back through two tables. A name's place in its
 * table is the enum's number, so a new enum value needs its name at that same index.
 */
#include "game/vehicles/VehicleType.h"

#include <array>
#include <string_view>

namespace game {

namespace {

constexpr std::array<const char*, 5> kVehicleTypes = {"Car", "Moto", "Heli", "Plane", "Horse"};
constexpr std::array<const char*, 12> kWheelTypes = {"Wheel1",        "Wheel2",      "Wheel3",       "Wheel4",
                                                     "Wheel5",        "Wheel6",      "WheelStockCar", "WheelMonster",
                                                     "WheelAPC4x4",   "NotVis",      "BikeW1",        "JeepWheel"};

// Compares exactly, case included, and turns the index found into the enum; an unknown name gives
// nullopt.
template <class E, size_t N>
std::optional<E> Find(const std::array<const char*, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return E(i);
    return std::nullopt;
}

}  // namespace

const char* VehicleTypeName(VehicleType type) {
    // A negative value becomes a huge size_t, so the one comparison below covers both ends.
    const size_t i = size_t(type);
    return i < kVehicleTypes.size() ? kVehicleTypes[i] : "?";
}

std::optional<VehicleType> VehicleTypeFromName(std::string_view name) { return Find<VehicleType>(kVehicleTypes, name); }

const char* WheelTypeName(WheelType type) {
    const size_t i = size_t(type);
    return i < kWheelTypes.size() ? kWheelTypes[i] : "?";
}

std::optional<WheelType> WheelTypeFromName(std::string_view name) { return Find<WheelType>(kWheelTypes, name); }

}  // namespace game
