#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {
class HorseController;

// How a horse looks moving, on every client alike: its legs swing in a gallop while its walk
// (`moveK`) says it runs and stand straight otherwise; a dying horse sinks onto its side.
class HorseGait : public engine::Component {
public:
    static constexpr float kStridesPerSecond = 2.6f;
    static constexpr float kSwingDegrees = 32;

    std::vector<engine::Ref<engine::GameObject>> legs;  // front left, front right, back left, back right
    float phase = 0;
    float fallen = 0;  // 0 standing .. 1 on its side

    void Awake() override;
    void Update() override;

private:
    engine::Ref<HorseController> horse_;
};

}  // namespace game
