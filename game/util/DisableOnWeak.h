#pragma once
#include "engine/core/Component.h"

namespace game {

// Deactivates its object on a weak device when it starts.
class DisableOnWeak : public engine::Component {
public:
    void Start() override;
};

}  // namespace game
