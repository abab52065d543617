#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/AppSystem.h"
#include "engine/core/FrameTime.h"

namespace engine {

class World;
class SceneManager;
class Templates;
class ObjectPools;
class Scheduler;
class Tweens;
class Random;
class DebugLog;
class SettingsStore;

// Everything one running client owns. A process may hold many (a test holds twenty);
// the one whose Scope is open on this thread is the current App.
class App {
public:
    struct Config {
        std::string name = "app";   // prefix of this App's log lines
        uint64_t seed = 1;          // seed of its random source
        double fixedDeltaTime = 0.02;
        std::string dataDir;        // settings store folder; empty = the user's data folder
    };

    App();
    explicit App(Config config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Makes an App current on this thread for the lifetime of the scope; scopes nest.
    class Scope {
    public:
        explicit Scope(App& app);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        App* previous_;
    };

    static App* Current();
    static App& Get();  // the current App; aborts with a clear message when there is none

    const Config& config() const { return config_; }
    World& world() { return *world_; }
    SceneManager& scenes() { return *scenes_; }
    Templates& templates() { return *templates_; }
    ObjectPools& pools() { return *pools_; }
    Scheduler& scheduler() { return *scheduler_; }
    Tweens& tweens() { return *tweens_; }
    Random& random() { return *random_; }
    DebugLog& log() { return *log_; }
    FrameTime& time() { return time_; }
    const FrameTime& time() const { return time_; }
    SettingsStore& store();  // opened on first use in config().dataDir

    // One whole frame, `deltaSeconds` of unscaled time later than the previous one.
    // Opens this App's Scope for its duration.
    void Frame(double deltaSeconds);
    bool inFrame() const { return inFrame_; }

    // Where real time comes from; by default the unscaled virtual time.
    void SetRealClock(double (*secondsNow)()) { realClock_ = secondsNow; }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    template <class T, class... A>
    T& AddSystem(A&&... args) {
        auto system = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    void RemoveSystem(AppSystem* system);
    void NotifyBeforeSceneLoad();

    // Per-App storage behind AppLocal<T>, keyed by the AppLocal's address.
    template <class T>
    T& Local(const void* key) {
        auto it = locals_.find(key);
        if (it == locals_.end()) it = locals_.emplace(key, std::make_unique<Slot<T>>()).first;
        return static_cast<Slot<T>*>(it->second.get())->value;
    }

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
    };
    template <class T>
    struct Slot : SlotBase {
        T value{};
    };

    Config config_;
    FrameTime time_;
    // Declared before the world so that they outlive the objects that use them.
    std::unordered_map<const void*, std::unique_ptr<SlotBase>> locals_;
    std::unique_ptr<DebugLog> log_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<SettingsStore> store_;
    std::vector<std::unique_ptr<AppSystem>> systems_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Templates> templates_;
    std::unique_ptr<ObjectPools> pools_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    double (*realClock_)() = nullptr;
    double realStart_ = 0;
    bool inFrame_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
