#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

// Hides its object half a second after each time it is shown (a hit marker, a short hint).
class AutoHideAfter : public engine::Component {
public:
    static constexpr double kSeconds = 0.5;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::InvokeId pending_ = 0;
};

}  // namespace game
