/*
 * Gives the App a navigation mesh on demand. A call finds or adds the App's NavWorld, returns at
 * once if that already holds a mesh, and otherwise loads or builds one for the active scene and
 * hands it over. A failure is not remembered, so the next call goes through the whole attempt
 * again.
 */
#include "game/enemies/MapNavigation.h"

#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavWorld.h"

namespace game {

bool MapNavigation::Ensure(engine::App& app) {
    engine::NavWorld* nav = app.GetSystem<engine::NavWorld>();
    if (!nav) nav = &app.AddSystem<engine::NavWorld>(app);
    if (nav->mesh()) return true;
    const std::string map = app.scenes().activeScene();
    const std::filesystem::path folder =
        app.config().dataDir.empty() ? std::filesystem::path() : std::filesystem::path(app.config().dataDir) / "navmesh";
    engine::NavBuildResult built =
        engine::NavMeshCache(folder).LoadOrBuild(map, engine::NavGeometry::FromStaticGeometry(app.world()), {});
    // A cache warning does not end the call: only a missing mesh does.
    if (!built.cacheWarning.empty()) app.log().Warning("Navigation cache: " + built.cacheWarning);
    if (!built.mesh) {
        app.log().Error("Map " + map + ": " + built.error);
        return false;
    }
    app.log().Debug(fmt::format("Navigation mesh of {}: {} tiles, {} in {:.1f} ms", map, built.mesh->tileCount(),
                               built.fromCache ? "from the cache" : "built", built.buildSeconds * 1e3));
    // The debug line above reads the mesh through built.mesh, so this move has to come after it.
    nav->SetMesh(std::shared_ptr<engine::NavMesh>(std::move(built.mesh)));
    return true;
}

}  // namespace game
