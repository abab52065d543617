#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// What kind of thing is driven: it picks the vehicle camera, the control panel and, for a
// motorbike, the balance.
enum class VehicleType : int32_t { Car = 0, Moto = 1, Heli = 2, Plane = 3, Horse = 4 };

const char* VehicleTypeName(VehicleType type);  // "Car", "Moto", ...
std::optional<VehicleType> VehicleTypeFromName(std::string_view name);

// Which display wheel a car wears.
enum class WheelType : int32_t {
    Wheel1 = 0,
    Wheel2 = 1,
    Wheel3 = 2,
    Wheel4 = 3,
    Wheel5 = 4,
    Wheel6 = 5,
    WheelStockCar = 6,
    WheelMonster = 7,
    WheelAPC4x4 = 8,
    NotVis = 9,
    BikeW1 = 10,
    JeepWheel = 11,
};

const char* WheelTypeName(WheelType type);  // "Wheel1", "BikeW1", ...
std::optional<WheelType> WheelTypeFromName(std::string_view name);

// The car panel's layouts; only the buttons (and the keyboard) drive.
enum class CarControlType : int32_t { ClassicArrows = 0, GyroscopeControl = 1, VirtJoystick = 2, SteeringWheel = 3 };

}  // namespace game
