#pragma once
#include "engine/core/Component.h"

namespace game {

class BotController;

// On a zombie's animated model: the attack clip's "AttackEvent" is the strike.
class BotAnimEvents : public engine::Component {
public:
    void Start() override;

private:
    BotController* bot_ = nullptr;
};

}  // namespace game
