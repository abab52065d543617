/*
 * The comparison is strict: a device exactly at the border has its object switched off.
 */
#include "game/util/HideOnLowDevice.h"

#include "engine/core/GameObject.h"
#include "game/util/Device.h"

namespace game {

void HideOnLowDevice::Start() {
    const bool above = int(Device::DevicePower()) > int(lowDeviceTopBorder);
    if (gameObject().activeSelf() != above) gameObject().SetActive(above);
}

}  // namespace game
