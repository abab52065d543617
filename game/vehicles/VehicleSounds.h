#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class App;
class AudioSource;
}  // namespace engine

namespace game {

class CarController;

// A car's sounds from the synthesiser: the engine loop, its pitch rising with the speed,
// the horn, and the boost's roar.
class VehicleAudio : public engine::Component {
public:
    engine::Ref<engine::AudioSource> engine, horn, boost;
    bool engineOn = false;

    void Awake() override;
    void Update() override;
    void Engine(bool on);
    void Horn(bool on);
    void Boost(bool on);

private:
    engine::Ref<CarController> car_;
};

// Points the vehicles' sound hooks at VehicleAudio and the sound bank.
void InstallVehicleSounds(engine::App& app);

}  // namespace game
