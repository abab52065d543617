#pragma once
#include <cstdint>
#include <string>

namespace game {

enum class CarSoundFamily : int32_t { Classic = 0, Muscle = 1, SportsCar = 2, Truck = 3 };

enum class SoundID : int32_t {
    EngineStart = 0, EngineIdle = 1, Acceleration = 2, StableMaxSpeed = 3,
    Deceleration = 4, Drift = 5, Brake = 6, Explosion = 7, Hit = 8,
};

// The clips of one car sound family, by clip id; an empty id is no clip.
struct SoundsPack {
    std::string engineStart;
    std::string engineIdle;
    std::string acceleration;
    std::string stableMaxSpeedSound;
    std::string deceleration;
    std::string drift;
    std::string brake;
    std::string explosion;
};

}  // namespace game
