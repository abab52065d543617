#pragma once
#include "engine/core/Component.h"

namespace engine {
class App;
class Collider;
}  // namespace engine

namespace game {

// A wide volume far below the map (template "FloorTrigger", put there when a map starts):
// a placed object that falls out of the world is destroyed by the client that owns it.
class FloorTrigger : public engine::Component {
public:
    static constexpr float kDamage = 100000;
    static constexpr float kWidth = 4000, kThickness = 40;  // m: wider than any map

    void OnTriggerEnter(engine::Collider& other) override;
};

void RegisterFloorTriggerTemplate(engine::App& app);

}  // namespace game
