#pragma once
#include "engine/core/Component.h"
#include "game/util/DevicePower.h"

namespace game {

// When it starts, its object is active exactly when the device is stronger than
// lowDeviceTopBorder.
class HideOnLowDevice : public engine::Component {
public:
    DevicePower lowDeviceTopBorder = DevicePower::Weak;

    void Start() override;
};

}  // namespace game
