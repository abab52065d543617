#pragma once
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPools.h"

namespace game {

// A pooled object (projectile, effect) hears when the weapons pool hands it out and goes
// back by itself. Never destroyed while its scene lives: every per-use value is reset at
// spawn or at recycle.
class PooledObject : public engine::Component {
public:
    virtual void OnSpawn() {}
    // Back to its pool (or just hidden when it was never pooled).
    virtual void OnRecycle() {
        if (!gameObject().activeSelf()) return;
        if (!app().pools().Return(&gameObject())) gameObject().SetActive(false);
    }
};

}  // namespace game
