/*
 * Keeps at most one delayed hide pending, restarted on enable and cancelled on disable.
 */
#include "game/hud/AutoHideAfter.h"

#include "engine/core/GameObject.h"

namespace game {

void AutoHideAfter::OnEnable() {
    if (pending_) CancelInvoke(pending_);
    pending_ = Invoke([this] {
        // Cleared first, so OnDisable won't cancel this running call.
        pending_ = 0;
        gameObject().SetActive(false);
    }, kSeconds);
}

void AutoHideAfter::OnDisable() {
    if (pending_) CancelInvoke(pending_);
    pending_ = 0;
}

}  // namespace game
