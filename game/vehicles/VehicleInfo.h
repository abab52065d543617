#pragma once
#include <string>

#include "game/vehicles/VehicleType.h"

namespace game {

// What every vehicle says about itself: its id in the catalogue, its shown name and its
// top speed.
struct VehicleInfo {
    std::string id;
    std::string name;
    float maxSpeed = 20;  // m/s
    float MaxSpeedSqr() const { return maxSpeed * maxSpeed; }
};

struct CarInfo : VehicleInfo {
    float power = 1;  // share of the kit's engine force
    std::string playerName;
    float wheelWidth = 0.25f;  // m
    WheelType wheelType = WheelType::Wheel1;
};

// How the car camera follows a car (or a horse).
struct CarCamParams {
    float height = 2.94f;    // m above the target
    float distance = 7.12f; // m behind it
    float angle = 0;         // degrees of fixed pitch
    float speedDistanceK = 0.5f;  // how much the distance grows with speed
};

}  // namespace game
