#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/util/DevicePower.h"

namespace game {

// When it starts, each listed object is active exactly when the device is at least
// minimumDevicePower strong.
class HideOnDevice : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> objectsList;
    DevicePower minimumDevicePower = DevicePower::Weak;

    void Start() override;
};

}  // namespace game
