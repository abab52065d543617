#include "game/util/DisableOnWeak.h"

#include "engine/core/GameObject.h"
#include "game/util/Device.h"

void DisableOnWeak::Start() {
    if (Device::IsWeakDevice()) gameObject().SetActive(false);
}
