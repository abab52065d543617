#pragma once
#include "engine/core/Component.h"

namespace game {

struct RotateObjectSyncSettings {
    float speed = 30;  // degrees per second
};

// Spins its object about the world up axis through its own position (decoration; each
// client spins its own copy, nothing is sent).
class RotateObjectSync : public engine::Component, public RotateObjectSyncSettings {
public:
    using Settings = RotateObjectSyncSettings;
    void Update() override;
};

}  // namespace game
