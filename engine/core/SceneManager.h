#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Event.h"

namespace engine {

class App;

// Scenes are built from data by registered builders. Loading one destroys the objects of
// the previous scene except those marked to survive loads, then runs the builder.
class SceneManager {
public:
    using Builder = std::function<void(App&)>;
    explicit SceneManager(App& app) : app_(app) {}

    void Register(const std::string& name, Builder builder);
    bool Has(const std::string& name) const { return builders_.count(name) != 0; }

    // During a frame the load happens at the frame's end (callers finish their frame on the
    // old scene); outside a frame at once. An unknown name is refused with a log line.
    bool LoadScene(const std::string& name);
    void ProcessPendingLoad();  // called by the App at the end of a frame
    // Loads at once, even during a frame. Only for callers outside the component loops,
    // such as the network callbacks at a frame's start: a joined room's map must exist
    // before the room's objects, which arrive right behind the join, are made.
    bool LoadSceneImmediately(const std::string& name);

    const std::string& activeScene() const { return active_; }
    bool loadPending() const { return !pending_.empty(); }

    Event<const std::string&> SceneLoaded;

private:
    void LoadNow(const std::string& name);
    App& app_;
    std::map<std::string, Builder> builders_;
    std::string active_;
    std::string pending_;
};

}  // namespace engine
