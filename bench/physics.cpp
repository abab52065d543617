// The physics world at match load: 200 static boxes, 20 walking character controllers and
// 1000 ray casts per 50 Hz step. Prints µs per step (with and without the rays) and ns per
// ray cast.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/App.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

// Used both as the frame length and as the characters' own time step, so the two must stay the
// same value.
constexpr double kStep = 0.02;
constexpr int kBoxes = 200;
constexpr int kCharacters = 20;
constexpr int kRaysPerStep = 1000;

// Walks in a slow circle with gravity, the way a player's motor drives its controller.
class Circler : public engine::Component {
public:
    explicit Circler(float phase) : angle_(phase) {}
    // Arena adds the CharacterController before the Circler, so the lookup finds it here.
    void Awake() override { controller_ = GetComponent<engine::CharacterController>(); }
    void FixedUpdate() override {
        const float dt = float(kStep);
        // At 0.6 radians a second and a walking speed of 5, the circle has a radius of about 8.3
        // and takes about 10.5 seconds.
        angle_ += 0.6f * dt;
        // On the ground the fall speed cycles through -0.4, -0.8 and -1.2 and is then reset. It
        // never reaches Move as zero, so the character keeps being pressed onto the floor.
        if (controller_->isGrounded() && fall_ < -1) fall_ = 0;
        fall_ = std::max(fall_ - 20 * dt, -30.0f);
        const glm::vec3 walk(5 * std::cos(angle_), fall_, 5 * std::sin(angle_));
        // Move is given a displacement for this step, hence the velocity times dt.
        controller_->Move(walk * dt);
    }

private:
    engine::CharacterController* controller_ = nullptr;
    float angle_;
    float fall_ = 0;
};

// The whole scene and a fixed set of rays, built once per benchmark run. The rays are drawn in the
// constructor so that random number generation stays out of the timed loops.
struct Arena {
    engine::App app;
    engine::PhysicsWorld* physics = nullptr;
    std::vector<glm::vec3> rayOrigins, rayDirections;

    Arena() {
        engine::App::Scope scope(app);
        physics = &app.AddSystem<engine::PhysicsWorld>(app);
        engine::Random& random = app.random();
        auto box = [&](glm::vec3 at, glm::vec3 size) {
            engine::GameObject* o = app.world().Create("block");
            o->transform().SetPosition(at);
            o->AddComponent<engine::BoxCollider>()->SetSize(size);
        };
        // The floor, with its top face at y = 0. It counts as one of the kBoxes, which is why the
        // loop below starts at 1.
        box({0, -0.5f, 0}, {120, 1, 120});
        // Crates, walls and ledges over a 100 m square, as a map's blocks are.
        for (int i = 1; i < kBoxes; ++i) {
            const glm::vec3 size(random.Range(0.5f, 6.0f), random.Range(0.2f, 3.0f),
                                 random.Range(0.5f, 6.0f));
            // Centred at half its height so that it stands on the floor: a box 3 high sits at y =
            // 1.5.
            box({random.Range(-50.0f, 50.0f), size.y / 2, random.Range(-50.0f, 50.0f)}, size);
        }
        for (int i = 0; i < kCharacters; ++i) {
            engine::GameObject* o = app.world().Create("character");
            o->transform().SetPosition({random.Range(-40.0f, 40.0f), 0.5f, random.Range(-40.0f, 40.0f)});
            o->AddComponent<engine::CharacterController>()->SetCenter({0, 1, 0});
            o->AddComponent<Circler>(random.Range(0.0f, 6.28f));
        }
        // Shots and line-of-sight checks: from head height, every way, 100 m long.
        for (int i = 0; i < kRaysPerStep; ++i) {
            rayOrigins.push_back(
                {random.Range(-50.0f, 50.0f), random.Range(1.0f, 2.0f), random.Range(-50.0f, 50.0f)});
            // The small vertical range keeps most rays close to level. Normalizing makes the 100
            // passed to Raycast a true distance.
            rayDirections.push_back(glm::normalize(
                glm::vec3(random.Range(-1.0f, 1.0f), random.Range(-0.3f, 0.1f), random.Range(-1.0f, 1.0f))));
        }
        // One simulated second, run before any timing starts.
        for (int i = 0; i < 50; ++i) app.Frame(kStep);  // settled and walking
    }

    // Returns the hit count so that callers can consume it, which keeps the compiler from dropping
    // the casts.
    int CastRays() {
        int hits = 0;
        for (int i = 0; i < kRaysPerStep; ++i)
            hits += physics->Raycast(rayOrigins[size_t(i)], rayDirections[size_t(i)], 100).has_value();
        return hits;
    }
};

void BM_Step(benchmark::State& state) {
    Arena arena;
    for (auto _ : state) arena.app.Frame(kStep);
}
BENCHMARK(BM_Step)->Unit(benchmark::kMicrosecond);

// The same arena and frame as BM_Step plus one CastRays, so the difference between the two is the
// cost of the rays.
void BM_StepWithRays(benchmark::State& state) {
    Arena arena;
    for (auto _ : state) {
        arena.app.Frame(kStep);
        benchmark::DoNotOptimize(arena.CastRays());
    }
}
BENCHMARK(BM_StepWithRays)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Arena arena;
    int hits = 0;
    // No frame runs in this loop, so the world stands still and every iteration casts the same
    // rays at the same scene.
    for (auto _ : state) hits += arena.CastRays();
    // Rate and invert together give seconds per ray: a million rays in 0.1 s is 1e-7, which the
    // console shows as 100n.
    state.counters["ns_per_raycast"] = benchmark::Counter(
        double(state.iterations()) * kRaysPerStep, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hit_share"] = double(hits) / (double(state.iterations()) * kRaysPerStep);
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
