#pragma once
#include "engine/core/Component.h"

// Deactivates its object on a weak device when it starts.
class DisableOnWeak : public engine::Component {
public:
    void Start() override;
};
