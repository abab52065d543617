#pragma once
#include <string>

namespace engine {
class App;
}

namespace game {

// Registers one object template per zombie kind (content/tuning/zombies.json), named by the
// kind: a network view with a position stream, the zombie controller, its navigation agent
// and fallback character controller, a hit volume with its damage receiver, and a greybox
// figure with joints that the zombie animation moves.
void RegisterZombieTemplates(engine::App& app);
bool IsZombieTemplate(const std::string& name);

}  // namespace game
