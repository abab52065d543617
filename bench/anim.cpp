// Animators of a full room: 20 characters of the game's own figure and state machine,
// each playing two layers (the legs' movement blend and the upper body's attack or hold),
// the other layers idle. Prints µs per frame of the animation system (states, transitions,
// events and the pose written to 16 joints each) as the median of many batches, and µs per
// animator.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/character/CharacterFigure.h"

namespace {

constexpr int kCharacters = 20;
constexpr double kFrame = 1.0 / 60;
constexpr uint32_t kSpeed = engine::Animator::StringToHash("Speed_f");

struct Room {
    engine::App app;
    std::vector<engine::Animator*> animators;

    Room() {
        engine::App::Scope scope(app);
        for (int i = 0; i < kCharacters; ++i) {
            engine::GameObject* root = app.world().Create("Character");
            root->transform().SetPosition({float(i), 0, 0});
            game::CharacterFigure figure = game::BuildCharacterFigure(*root, {});
            auto* animator = figure.model->GetComponent<engine::Animator>();
            animator->AddEventHandler(*animator, "ShootEvent", [](const engine::AnimationEvent&) {});
            animator->AddEventHandler(*animator, "FootStep", [](const engine::AnimationEvent&) {});
            // Half run and shoot, half walk (between two clips of the blend) and hold.
            animator->SetFloat(kSpeed, i % 2 ? 2.0f : 1.6f);
            if (i % 2) animator->Play("TopMovement.Attack");
            animators.push_back(animator);
        }
        app.Frame(kFrame);  // binds the joints
    }
};

void BM_AnimatorsOfARoom(benchmark::State& state) {
    Room room;
    engine::App::Scope scope(room.app);
    engine::AnimationSystem& system = engine::AnimationSystem::For(room.app);
    room.app.time().deltaTime = kFrame;
    for (auto _ : state) system.AfterUpdate();
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_AnimatorsOfARoom)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // One frame of the room's animators, measured plainly: the median and the 90th
    // percentile of 41 batches of 500 frames each, so a stall of the machine moves neither.
    Room room;
    engine::App::Scope scope(room.app);
    engine::AnimationSystem& system = engine::AnimationSystem::For(room.app);
    room.app.time().deltaTime = kFrame;
    constexpr int kBatches = 41, kFramesPerBatch = 500;
    std::vector<double> batchUs;
    for (int b = 0; b < kBatches; ++b) {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFramesPerBatch; ++f) system.AfterUpdate();
        batchUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                          kFramesPerBatch);
    }
    std::sort(batchUs.begin(), batchUs.end());
    const double median = batchUs[batchUs.size() / 2];
    const double p90 = batchUs[batchUs.size() * 9 / 10];
    std::printf("{\"characters\": %d, \"layers_playing\": 2, \"us_per_frame\": %.1f, \"p90_us_per_frame\": %.1f, "
                "\"us_per_animator\": %.2f}\n",
                kCharacters, median, p90, median / kCharacters);
    return 0;
}
