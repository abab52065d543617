#pragma once

namespace engine {
class App;
}

namespace game {

// The navigation mesh of the loaded map, made when something first needs it (the master's
// zombies and bots): read from the cache in the client's data folder when the map is the
// same as when it was saved, else built from the map's static geometry and saved.
namespace MapNavigation {
bool Ensure(engine::App& app);  // false (with an error line) when the map has none
}

}  // namespace game
