/*
 * Compares the device's power with the minimum once, then touches only listed objects that still
 * exist and differ.
 */
#include "game/util/HideOnDevice.h"

#include "game/util/Device.h"

namespace game {

void HideOnDevice::Start() {
    const bool strongEnough = int(Device::DevicePower()) >= int(minimumDevicePower);
    for (auto& ref : objectsList)
        if (engine::GameObject* object = ref.get(); object && object->activeSelf() != strongEnough)
            object->SetActive(strongEnough);
}

}  // namespace game
