#pragma once

namespace engine {
class App;
}
namespace game {

struct Arsenal;


// The projectile and effect templates of the weapons pool, tuned from the arsenal.
void RegisterCombatTemplates(engine::App& app, const Arsenal& arsenal);

}  // namespace game
