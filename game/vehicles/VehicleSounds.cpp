#include "game/vehicles/VehicleSounds.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/Vehicle.h"

namespace game {

namespace {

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

void VehicleAudio::Awake() {
    car_ = GetComponent<CarController>();
    CarController* car = car_.get();
    const bool bike = car && car->vehicleType == VehicleType::Moto;
    engine = Source(gameObject(), "EngineSound", bike ? "engine_bike" : "engine_drive", true, 0.7f);
    engine->maxDistance = 12 * 4;  // the engine is heard up close
    horn = Source(gameObject(), "HornSound", "horn", true, 0.9f);
    boost = Source(gameObject(), "BoostSound", "flame", true, 0.8f);
}

void VehicleAudio::Update() {
    CarController* car = car_.get();
    engine::AudioSource* e = engine.get();
    if (!car || !e || !engineOn) return;
    const float share = std::clamp(car->speed() / std::max(car->carInfo.maxSpeed, 1.0f), 0.0f, 1.2f);
    e->pitch = 0.7f + 1.1f * share;
    e->volume = 0.45f + 0.35f * std::min(share, 1.0f);
}

void VehicleAudio::Engine(bool on) {
    if (on == engineOn) return;
    engineOn = on;
    if (engine::AudioSource* e = engine.get()) {
        if (on) {
            e->PlayOneShot(engine::SoundBank::Find("engine_start"), 0.8f);
            e->Play();
        } else {
            e->Stop();
        }
    }
}

void VehicleAudio::Horn(bool on) {
    if (engine::AudioSource* h = horn.get()) {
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
        if (VehicleAudio* a = AudioOf(v); a && a->engine) a->engine->PlayOneShot(engine::SoundBank::Find("car_hit"));
    };
    hooks.explosionSound = [](Vehicle&, glm::vec3 at) {
        engine::PlayClipAtPoint(engine::SoundBank::Find("explosion"), at, 1, engine::AudioCategory::Effects);
    };
}

}  // namespace game
