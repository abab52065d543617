/*
 * Decides once, in Start, by Device's power class; a class that changes later has no effect on the
 * object.
 */
#include "game/util/ContentOptimizer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"
#include "game/util/Device.h"

namespace game {

void ContentOptimizer::Start() {
    if (!Device::IsWeakDevice()) {
        if (DestroyIfStrongDevice) gameObject().world().Destroy(&gameObject());
        return;
    }
    if (DestroyIfWeakDevice) gameObject().world().Destroy(&gameObject());
    // Shadows go off on a weak device whether or not DestroyIfWeakDevice is set.
    for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        r->castShadows = false;
        r->receiveShadows = false;
    }
}

}  // namespace game
