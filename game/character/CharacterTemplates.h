#pragma once

namespace engine {
class App;
}

namespace game {

// Registers one object template per character of the catalogue, named by the character's
// id: a network view, the motor, and a greybox body in the colours of the spawned skin.
void RegisterCharacterTemplates(engine::App& app);

}  // namespace game
