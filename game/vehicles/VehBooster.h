#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

namespace game {

// A vehicle's speed burst: over `duration` seconds it adds `maxSpeed` m/s along the heading,
// spread evenly, where the vehicle is simulated; every client shows the flames.
class VehBooster : public engine::Component {
public:
    float maxSpeed = 30;  // m/s gained over a whole boost; 0: no booster
    float duration = 2;   // s
    engine::Ref<engine::Rigidbody> vehRB;
    engine::Ref<engine::GameObject> boostFXs;  // the flames, shown while boosting

    bool boosting() const { return effects_; }
    float remaining() const { return remaining_; }

    void StartBoost();  // "StartBoostR" arrived
    void StopBoost();   // "StopBoostR" arrived
    void Update() override;

private:
    void Effects(bool on);
    float remaining_ = 0;  // the running boost's time left; 0: none
    bool effects_ = false;
};

}  // namespace game
