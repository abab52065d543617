/*
 * Replaces the current scene by running a registered builder, at once or, when requested during a
 * frame, when ProcessPendingLoad is called. Unknown names are logged and refused before anything
 * is torn down.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/World.h"

namespace engine {

void SceneManager::Register(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        app_.log().Error("Scene '" + name + "' couldn't be loaded: no such scene");
        return false;
    }
    if (app_.inFrame()) {
        // A later request in the same frame overwrites this one.
        pending_ = name;
        return true;
    }
    LoadNow(name);
    return true;
}

bool SceneManager::LoadSceneImmediately(const std::string& name) {
    if (!Has(name)) {
        app_.log().Error("Scene '" + name + "' couldn't be loaded: no such scene");
        return false;
    }
    // Otherwise an earlier queued request would replace this scene later.
    pending_.clear();
    LoadNow(name);
    return true;
}

void SceneManager::ProcessPendingLoad() {
    if (pending_.empty()) return;
    std::string name;
    // Emptied before loading, so a request made during the load is kept for the next call.
    name.swap(pending_);
    LoadNow(name);
}

void SceneManager::LoadNow(const std::string& name) {
    App::Scope scope(app_);
    app_.NotifyBeforeSceneLoad();
    app_.world().DestroyAllExceptSurvivors();
    active_ = name;
    app_.time().timeSinceLevelLoad = 0;
    // Components attached by the builder wait for the batch to close before Awake.
    app_.world().BeginBatch();
    builders_.at(name)(app_);
    app_.world().EndBatch();
    app_.log().Debug("Scene loaded " + name);
    SceneLoaded.Invoke(name);
}

}  // namespace engine
