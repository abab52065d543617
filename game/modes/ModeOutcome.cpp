/*
 * Hands the outcome of a finished match to its listeners and collects the marked points of the
 * loaded map by container name.
 */
#include "game/modes/ModeOutcome.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

void ModeOutcomes::Publish(ModeOutcome outcome) {
    outcome.serial = ++*serial;
    *last = outcome;
    Finished->Invoke(*last);
}

// Containers that share the name are joined in order; no map or no match gives an empty list.
std::vector<glm::vec3> MapPointsOf(engine::App& app, const std::string& name) {
    std::vector<glm::vec3> out;
    engine::GameObject* map = app.world().Find("Map");
    if (!map) return out;
    for (engine::Transform* holder : map->transform().children()) {
        if (holder->gameObject().name() != name) continue;
        for (engine::Transform* point : holder->children()) out.push_back(point->position());
    }
    return out;
}

}  // namespace game
