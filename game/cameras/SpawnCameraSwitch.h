#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"

namespace game {

// Turns the third-person camera on when the local character is spawned. Until the vehicle
// switcher takes the cameras over, this is the one place that decides which camera is on.
class SpawnCameraSwitch : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::EventSubscriptions events_;
};

}  // namespace game
