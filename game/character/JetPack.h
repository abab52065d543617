#pragma once
#include "engine/core/Component.h"

namespace game {

// The character's jetpack. Nothing in the game starts its flight yet; the fuel pickup
// fills it.
class JetPack : public engine::Component {
public:
    float fuelCount = 20;
    bool isRunning = false;

    void AddFuel(float amount) { fuelCount += amount; }
};

}  // namespace game
