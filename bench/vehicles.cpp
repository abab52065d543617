// Cars on one client: 10 cars driven by this client (the ray-cast vehicle kit, the speed
// limit, the display wheels, the stream write) and 19 copies of other clients' cars
// (kinematic bodies moved every frame as the stream's interpolation moves them), on a flat
// field with a few hundred static boxes. Prints µs per 50 Hz frame of physics + vehicles.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CharacterMotor.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/VehicleTemplates.h"
#include "net/protocol/ByteWriter.h"

namespace {

constexpr double kFrame = 0.02;
constexpr int kOwned = 10;
constexpr int kCopies = 19;

// Drives its car round a wide circle, as a player holding the throttle and some lock does.
class Driver : public engine::Component {
public:
    explicit Driver(float steer) : steer_(steer) {}
    void Update() override {
        if (auto* car = GetComponent<game::CarController>()) {
            car->accel = 0.8f;
            car->steer = steer_;
            car->ebrake = 0;
        }
    }

private:
    float steer_;
};

// A copy's motion: where the interpolation of the owner's samples puts it each frame.
class CopyPath : public engine::Component {
public:
    CopyPath(glm::vec3 centre, float phase) : centre_(centre), angle_(phase) {}
    void Update() override {
        angle_ += 0.4f * float(kFrame);
        const glm::vec3 at = centre_ + glm::vec3(std::cos(angle_), 0, std::sin(angle_)) * 25.0f;
        transform().SetPositionAndRotation(at, glm::angleAxis(-angle_, glm::vec3(0, 1, 0)));
    }

private:
    glm::vec3 centre_;
    float angle_;
};

struct Field {
    engine::App app;
    std::vector<game::CarController*> owned;
    net::ByteWriter stream;

    Field() {
        engine::App::Scope scope(app);
        app.AddSystem<engine::PhysicsWorld>(app);
        engine::World& world = app.world();
        auto box = [&](glm::vec3 at, glm::vec3 size) {
            engine::GameObject* o = world.Create("block");
            o->transform().SetPosition(at);
            o->AddComponent<engine::BoxCollider>()->SetSize(size);
        };
        box({0, -0.5f, 0}, {600, 1, 600});
        engine::Random& random = app.random();
        for (int i = 0; i < 200; ++i)
            box({random.Range(-280.0f, 280.0f), 1, random.Range(-280.0f, 280.0f)}, {2, 2, 2});
        game::RegisterVehicleTemplates(app);
        for (int i = 0; i < kOwned; ++i) {
            engine::GameObject* o = app.templates().Instantiate("Sedan", {-200.0f + 40.0f * float(i), 0.4f, -100});
            auto* car = o->GetComponent<game::CarController>();
            // A seated driver of our own: a bare character (no room, so it is ours).
            engine::GameObject* driver = world.Create("Driver");
            car->myDriver = driver->AddComponent<game::CharacterMotor>();
            o->AddComponent<Driver>(0.15f + 0.03f * float(i % 5));
            owned.push_back(car);
        }
        for (int i = 0; i < kCopies; ++i) {
            engine::GameObject* o =
                app.templates().Instantiate(i % 4 == 0 ? "Motorbike" : "Sedan", {-200.0f + 20.0f * float(i), 0.4f, 100});
            auto* car = o->GetComponent<game::CarController>();
            car->body()->SetIsKinematic(true);
            car->body()->SetUseGravity(false);
            o->AddComponent<CopyPath>(glm::vec3(-200.0f + 20.0f * float(i), 0.02f, 100), float(i));
        }
        for (int i = 0; i < 100; ++i) app.Frame(kFrame);  // settled, the kits built
        for (game::CarController* car : owned) car->EnablePhysics(true);
        for (int i = 0; i < 200; ++i) app.Frame(kFrame);  // up to speed
    }

    void Frame() {
        app.Frame(kFrame);
        // The owners' stream write for the frame.
        stream.buffer().clear();
        for (game::CarController* car : owned) car->StreamWrite(stream);
    }
};

void BM_VehiclesFrame(benchmark::State& state) {
    auto field = std::make_unique<Field>();
    engine::App::Scope scope(field->app);
    for (auto _ : state) field->Frame();
    float speed = 0;
    for (game::CarController* car : field->owned) speed += car->speed();
    state.counters["mean_speed_mps"] = speed / float(field->owned.size());
}
BENCHMARK(BM_VehiclesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
