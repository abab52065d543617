#pragma once
#include <string>
#include <vector>

namespace engine {
class App;
}

namespace game {

// Registers a template for every placeable item of the sandbox catalogue: greybox props,
// buildings, pets and food, and the placed-object side on the vehicle templates that exist.
// Returns the names of every template a placed object may be spawned from.
std::vector<std::string> RegisterSandboxTemplates(engine::App& app);

}  // namespace game
