#pragma once
#include <string>
#include <vector>

namespace engine {
class App;
}

namespace game {

// The map's own hazards that travel as room objects: the ground mine. Returns the template
// names a spawn may name.
std::vector<std::string> RegisterHazardTemplates(engine::App& app);

// The burning pools of the loaded map (its "DamageZones" points): every client makes its own,
// and each hurts only what that client owns. Returns how many.
int AddMapDamageZones(engine::App& app);

}  // namespace game
