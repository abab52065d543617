#pragma once

namespace game {

// The collision layer of vehicle bodies and their sensors.
namespace VehicleLayers {
inline constexpr int kVehicle = 10;
}  // namespace VehicleLayers

}  // namespace game
