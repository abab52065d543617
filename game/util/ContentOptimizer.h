#pragma once
#include "engine/core/Component.h"

namespace game {

// Drops scene decoration by device class when it starts: on a weak device the object goes
// when DestroyIfWeakDevice is set and everything below it stops casting shadows; on other
// devices it goes when DestroyIfStrongDevice is set.
class ContentOptimizer : public engine::Component {
public:
    bool DestroyIfWeakDevice = false;
    bool DestroyIfStrongDevice = false;

    void Start() override;
};

}  // namespace game
