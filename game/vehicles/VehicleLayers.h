#pragma once

namespace game {

// The collision layer of vehicle bodies and their sensors (10 is the projectiles', which never
// meet each other: cars must).
namespace VehicleLayers {
inline constexpr int kVehicle = 11;
}  // namespace VehicleLayers

}  // namespace game
