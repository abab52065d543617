/*
 * Gives a vehicle its looping engine, horn and boost sources and steers them from two sides. Awake
 * creates the sources and looks up the components that tell the speed; Update then bends the
 * engine loop's pitch, while starting and stopping comes through Engine, Horn and Boost.
 * InstallVehicleSounds ties those three to the vehicle hooks, and a vehicle without a VehicleAudio
 * simply makes no such sound. engineOn is the switch they share: Update leaves the pitch of cars,
 * rotors and propellers alone while it is false, but a horse's loop follows its walk instead.
 */
#include "game/vehicles/VehicleSounds.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/HorseController.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/VehiclePoseStream.h"

namespace game {

namespace {

// Each source sits on a child object of its own, so several can share one vehicle. The range ends
// at 60 unless the caller changes it, as Awake does for the engine (48).
engine::AudioSource* Source(engine::GameObject& root, const char* name, const char* clip, bool loop, float volume) {
    engine::GameObject* o = root.world().Create(name, &root);
    auto* s = o->AddComponent<engine::AudioSource>();
    s->clip = engine::SoundBank::Find(clip);
    s->loop = loop;
    s->volume = volume;
    s->category = engine::AudioCategory::Vehicles;
    s->minDistance = 3;
    s->maxDistance = 12 * 5;
    return s;
}

VehicleAudio* AudioOf(Vehicle& v) { return v.GetComponent<VehicleAudio>(); }

}  // namespace

// A null vehicle counts as a car, and so does a type outside the list.
const char* EngineClip(const Vehicle* v) {
    switch (v ? v->vehicleType : VehicleType::Car) {
        case VehicleType::Moto: return "engine_bike";
        case VehicleType::Heli: return "rotor";
        case VehicleType::Plane: return "plane_engine";
        case VehicleType::Horse: return "horse_gallop";
        case VehicleType::Car: break;
    }
    return "engine_drive";
}

void VehicleAudio::Awake() {
    car_ = GetComponent<CarController>();
    vehicle_ = GetComponent<Vehicle>();
    pose_ = GetComponent<VehiclePoseStream>();
    engine = Source(gameObject(), "EngineSound", EngineClip(vehicle_.get()), true, 0.7f);
    engine->maxDistance = 12 * 4;  // the engine is heard up close
    horn = Source(gameObject(), "HornSound", "horn", true, 0.9f);
    boost = Source(gameObject(), "BoostSound", "flame", true, 0.8f);
}

void VehicleAudio::Update() {
    CarController* car = car_.get();
    engine::AudioSource* e = engine.get();
    if (!car && e && vehicle_ && pose_) return OtherVehicle(*e);
    if (!car || !e || !engineOn) return;
    // The floor of 1 keeps a zero top speed from dividing by zero. At 10 m/s of 20 the share is
    // 0.5, so the pitch is 1.25 and the volume 0.625; above top speed the pitch still climbs until
    // 1.2, but the volume stops at 0.8.
    const float share = std::clamp(car->speed() / std::max(car->carInfo.maxSpeed, 1.0f), 0.0f, 1.2f);
    e->pitch = 0.7f + 1.1f * share;
    e->volume = 0.45f + 0.35f * std::min(share, 1.0f);
}

// The rotor and the propeller turn faster with the speed; the hooves sound while the horse
// runs, on every client, from its own walk.
void VehicleAudio::OtherVehicle(engine::AudioSource& e) {
    const Vehicle& v = *vehicle_;
    const float speed = glm::length(pose_->velocity);
    if (v.vehicleType == VehicleType::Horse) {
        // The type alone does not prove the class: if the cast fails the horse counts as standing
        // and its loop is stopped.
        const auto* horse = dynamic_cast<const HorseController*>(&v);
        const bool running = horse && horse->moveK > 0.5f;
        if (running && !e.isPlaying()) e.Play();
        if (!running && e.isPlaying()) e.Stop();
        e.pitch = 0.8f + 0.04f * std::min(speed, 12.0f);
        return;
    }
    if (!engineOn) return;
    // A helicopter reaches full share at 6 m/s, the others at 20: at 3 m/s its pitch is 0.85 + 0.5
    // * 0.5 = 1.1.
    const float share = std::clamp(speed / std::max(v.vehicleType == VehicleType::Heli ? 6.0f : 20.0f, 1.0f), 0.0f, 1.2f);
    e.pitch = 0.85f + 0.5f * share;
}

void VehicleAudio::Engine(bool on) {
    // Repeated calls with the same value end here, so the start sound and the loop are not set off
    // again.
    if (on == engineOn) return;
    engineOn = on;
    if (engine::AudioSource* e = engine.get()) {
        if (on) {
            if (car_) e->PlayOneShot(engine::SoundBank::Find("engine_start"), 0.8f);
            e->Play();
        } else {
            e->Stop();
        }
    }
}

void VehicleAudio::Horn(bool on) {
    if (engine::AudioSource* h = horn.get()) {
        // A horn that is already sounding is left to run on instead of starting over.
        if (on && !h->isPlaying()) h->Play();
        if (!on) h->Stop();
    }
}

void VehicleAudio::Boost(bool on) {
    if (engine::AudioSource* b = boost.get()) {
        if (on && !b->isPlaying()) b->Play();
        if (!on) b->Stop();
    }
}

void InstallVehicleSounds(engine::App& app) {
    engine::App::Scope scope(app);
    VehicleHooks& hooks = VehicleHooks::Get();
    hooks.horn = [](Vehicle& v, bool on) {
        if (VehicleAudio* a = AudioOf(v)) a->Horn(on);
    };
    hooks.engineSound = [](Vehicle& v, bool on) {
        if (VehicleAudio* a = AudioOf(v)) a->Engine(on);
    };
    hooks.boostSound = [](Vehicle& v, bool on) {
        if (VehicleAudio* a = AudioOf(v)) a->Boost(on);
    };
    hooks.crashSound = [](Vehicle& v) {
        // Played as a one-shot on the engine's source, so the engine's own clip stays in place.
        if (VehicleAudio* a = AudioOf(v); a && a->engine) a->engine->PlayOneShot(engine::SoundBank::Find("car_hit"));
    };
    hooks.explosionSound = [](Vehicle&, glm::vec3 at) {
        engine::PlayClipAtPoint(engine::SoundBank::Find("explosion"), at, 1, engine::AudioCategory::Effects);
    };
}

}  // namespace game
