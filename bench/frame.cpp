// One App frame over many objects: the cost of the engine's per-component dispatch.
// Prints ns per component update (three components on each object, all ticking).
#include <benchmark/benchmark.h>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

struct Spin : engine::Component {
    float angle = 0;
    void Update() override { angle += 0.5f; }
};
struct Bob : engine::Component {
    float phase = 0;
    void Update() override { phase += 0.25f; }
};
struct Idle : engine::Component {};

void BM_Frame(benchmark::State& state) {
    const int objects = int(state.range(0));
    engine::App app;
    {
        engine::App::Scope scope(app);
        for (int i = 0; i < objects; ++i) {
            engine::GameObject* o = app.world().Create("o");
            o->AddComponent<Spin>();
            o->AddComponent<Bob>();
            o->AddComponent<Idle>();
        }
    }
    app.Frame(1.0 / 60);  // starts everything
    for (auto _ : state) app.Frame(1.0 / 60);
    const double components = objects * 3.0;
    // Seconds per component per frame (its Update, LateUpdate and due physics steps).
    state.counters["ns_per_component_update"] =
        benchmark::Counter(double(state.iterations()) * components,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
