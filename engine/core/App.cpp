/*
 * Builds the services of one client, drives them through each frame in a fixed order and takes
 * them down again. Code called from a frame finds its App through a thread-local pointer, which
 * Scope sets and then restores. Frame first moves the clocks, then passes control between the
 * systems, the world, the scheduler and the tweens; destroyed objects and scene loads wait until
 * the end.
 */
#include "engine/core/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/DebugLog.h"
#include "engine/core/ObjectPools.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Templates.h"
#include "engine/core/Tweens.h"
#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"

namespace engine {

namespace {
thread_local App* currentApp = nullptr;
}

App::App() : App(Config{}) {}

// No Scope is opened here, so the constructors called below cannot count on App::Get() returning
// this App.
App::App(Config config) : config_(std::move(config)) {
    time_.fixedDeltaTime = config_.fixedDeltaTime;
    log_ = std::make_unique<DebugLog>(config_.name);
    random_ = std::make_unique<Random>(config_.seed);
    scheduler_ = std::make_unique<Scheduler>(time_);
    tweens_ = std::make_unique<Tweens>();
    templates_ = std::make_unique<Templates>(*this);
    pools_ = std::make_unique<ObjectPools>(*this);
    world_ = std::make_unique<World>(*this);
    scenes_ = std::make_unique<SceneManager>(*this);
}

App::~App() {
    Scope scope(*this);
    // Objects go first, while everything they may touch in OnDestroy still exists.
    world_->DestroyAllNow();
    scenes_.reset();
    world_.reset();
    // Comes after the world is gone, so settings changed in OnDestroy are saved too. A store that
    // was never used is not opened just for this.
    if (store_) store_->Save();  // a clean shutdown keeps what was set
    systems_.clear();
}

// Remembers the App that was current, so scopes must close in the reverse order of opening, as
// local variables do.
App::Scope::Scope(App& app) : previous_(currentApp) { currentApp = &app; }
App::Scope::~Scope() { currentApp = previous_; }

App* App::Current() { return currentApp; }

App& App::Get() {
    if (!currentApp) {
        std::fprintf(stderr, "fatal: no current App on this thread (open an App::Scope)\n");
        std::abort();
    }
    return *currentApp;
}

SettingsStore& App::store() {
    if (!store_) store_ = std::make_unique<SettingsStore>(SettingsStore::Open(config_.dataDir, *log_));
    return *store_;
}

void App::RemoveSystem(AppSystem* system) {
    std::erase_if(systems_, [system](const std::unique_ptr<AppSystem>& s) { return s.get() == system; });
}

void App::NotifyBeforeSceneLoad() {
    // Goes by index because a system may add another during the call, and a growing vector would
    // invalidate iterators.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeforeSceneLoad();
}

void App::Frame(double deltaSeconds) {
    Scope scope(*this);
    inFrame_ = true;
    const double dt = std::max(0.0, deltaSeconds);
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    time_.timeSinceLevelLoad += time_.deltaTime;
    if (realClock_) {
        // The first frame is the zero point of real time, so the clock has to be set before it.
        if (time_.frameCount == 1) realStart_ = realClock_();
        time_.realtimeSinceStartup = realClock_() - realStart_;
    } else {
        time_.realtimeSinceStartup = time_.unscaledTime;
    }

    // 1. What arrived from the network.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();

    // 2. Physics steps due for the time that passed.
    world_->RunStarts();
    const double frameDelta = time_.deltaTime;
    int steps = 0;
    // Time left over carries to later frames: with 0.02 s steps, a first frame of 0.05 s runs two
    // and leaves 0.01. The 1e-9 keeps rounding from delaying a step that is just due. deltaTime
    // holds the step length meanwhile and is restored after the loop.
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-9 &&
           steps < time_.maxFixedStepsPerFrame) {
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        world_->RunFixedUpdate();
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterFixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        ++steps;
    }
    // At the step limit, the backlog is cut to one step at most; otherwise a slow frame would
    // burden the following ones with its missed steps. The max keeps fixedTime from going back.
    if (steps == time_.maxFixedStepsPerFrame) time_.fixedTime = std::max(time_.fixedTime, time_.time - time_.fixedDeltaTime);
    time_.deltaTime = frameDelta;

    // 3. Frame updates, then the routines and animations that are due.
    world_->RunStarts();
    world_->RunUpdate();
    scheduler_->Tick();
    tweens_->Tick(time_.deltaTime, time_.unscaledDeltaTime);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate();

    // 4. After-frame updates.
    world_->RunLateUpdate();

    // 5. Owners write their streams.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();

    // 6. Drawing, then what was destroyed this frame goes, then a requested scene load.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
    world_->FlushDestroyed();
    // Cleared before the load, which runs with inFrame() false but still within this App's Scope.
    inFrame_ = false;
    scenes_->ProcessPendingLoad();
}

}  // namespace engine
