#pragma once
#include <string>

#include "engine/util/ContentPath.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

// Creates the long-lived economy managers (profile storage, experience, wallet, catalogue,
// sandbox catalogue) on one new root object that survives scene loads. The menu scene calls
// it every time it is built: the first call's managers stay, a later call's copies destroy
// themselves. Returns the new object (already marked for destruction when it was a copy).
engine::GameObject& AddEconomyManagers(engine::World& world, const std::string& contentDir = engine::ContentDir());

}  // namespace game
