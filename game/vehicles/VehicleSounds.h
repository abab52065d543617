#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class App;
class AudioSource;
}  // namespace engine

namespace game {

class CarController;
class Vehicle;
class VehiclePoseStream;

// A vehicle's sounds from the synthesiser: the engine loop (a car's or a bike's engine, the
// helicopter's rotor, the plane's propeller, a horse's hooves), its pitch rising with the
// speed, the horn, and the boost's roar.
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
    void OtherVehicle(engine::AudioSource& e);
    engine::Ref<CarController> car_;
    engine::Ref<Vehicle> vehicle_;
    engine::Ref<VehiclePoseStream> pose_;
};

// Points the vehicles' sound hooks at VehicleAudio and the sound bank.
void InstallVehicleSounds(engine::App& app);

}  // namespace game
