/*
 * Checks the device once at start and switches its object off if weak.
 */
#include "game/util/DisableOnWeak.h"

#include "engine/core/GameObject.h"
#include "game/util/Device.h"

namespace game {

void DisableOnWeak::Start() {
    if (Device::IsWeakDevice()) gameObject().SetActive(false);
}

}  // namespace game
