#include "game/enemies/BotAnimEvents.h"

#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "game/enemies/BotController.h"

namespace game {

void BotAnimEvents::Start() {
    bot_ = GetComponentInParent<BotController>();
    auto* animator = GetComponent<engine::Animator>();
    if (!bot_ || !animator) {
        app().log().Warning("BotAnimEvents on " + gameObject().name() + " has no enemy controller or animator");
        return;
    }
    // The zombie and its model go together: the model never outlives its controller.
    animator->AddEventHandler(*this, "AttackEvent", [this](const engine::AnimationEvent&) { bot_->DamageTarget(); });
}

}  // namespace game
