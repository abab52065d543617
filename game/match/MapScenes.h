#pragma once
#include <functional>

#include "game/match/MapID.h"

namespace engine {
class App;
}

namespace game {

// Registers the scene of every map with the App's scene manager, under the map's scene
// name. A scene is built from content/maps/<name>.json; a file that is missing or broken
// is reported on the App's log and replaced by a flat ground with one point in every
// container, so the match can still be played.
void RegisterMapScenes(engine::App& app);

// Called at the end of every map scene build of the current App, after the map's objects
// exist: game code adds the match objects here. An empty function removes the hook.
void SetMapSceneHook(std::function<void(engine::App&, MapID)> hook);

}  // namespace game
