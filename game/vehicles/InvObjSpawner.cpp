/*
 * Fills a map with its placed objects. AddMapSpawners reads template names from the names of the
 * containers under "Map" and adds a spawner to the points below them. A spawner's Start then
 * creates the object on the master client and destroys the marker on every client, whether or not
 * the spawn succeeded.
 */
#include "game/vehicles/InvObjSpawner.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/match/ArenaScript.h"
#include "game/vehicles/CarStreamSample.h"
#include "game/vehicles/VehicleCatalogue.h"
#include "net/client/NetSession.h"

namespace game {

void InvObjSpawner::Start() {
    gameObject().SetActive(false);
    auto* session = app().GetSystem<net::NetSession>();
    if (!templateName.empty() && session && session->inRoom() && session->isMasterClient()) {
        // A vehicle settles onto its wheels from a little above; anything else stands where it is put.
        const glm::vec3 at = transform().position() + glm::vec3(0, IsVehicleTemplate(templateName) ? kLift : 0, 0);
        if (!session->Instantiate(templateName, at, transform().rotation(), {}, true))
            app().log().Error(fmt::format("map spawner: could not spawn \"{}\"", templateName));
    }
    engine::GameObject::Destroy(&gameObject());
}

bool IsVehicleTemplate(const std::string& templateName) {
    return VehicleCatalogue::Get().Find(templateName) != nullptr;
}

int AddMapSpawners(engine::App& app) {
    engine::App::Scope scope(app);
    engine::GameObject* map = app.world().Find("Map");
    if (!map) return 0;
    const ArenaScript* arena = app.world().FindObjectOfType<ArenaScript>();
    bool tooWide = false;
    if (arena) {
        const glm::vec3 lo = arena->bounds.min, hi = arena->bounds.max;
        // The farthest coordinate on any axis decides: bounds from -400 to 100 on x give a reach
        // of at least 400, past the ±327 m limit. Without an ArenaScript the test is skipped and
        // vehicles are accepted.
        const float reach = std::max({std::abs(lo.x), std::abs(lo.y), std::abs(lo.z), std::abs(hi.x), std::abs(hi.y),
                                      std::abs(hi.z)});
        tooWide = reach > CarStreamSample::kRange;
    }
    int placed = 0;
    const std::string prefix = InvObjSpawner::kContainerPrefix;
    for (engine::Transform* holder : map->transform().children()) {
        const std::string& name = holder->gameObject().name();
        // Searching back from position 0 makes this a starts-with test; "InvObjSpawner_Car" passes
        // and yields the template "Car".
        if (name.rfind(prefix, 0) != 0) continue;
        if (tooWide && IsVehicleTemplate(name.substr(prefix.size()))) {
            app.log().Error(fmt::format("map reaches past the vehicles' ±{} m: no \"{}\" on it", CarStreamSample::kRange,
                                        name.substr(prefix.size())));
            continue;
        }
        for (engine::Transform* point : holder->children()) {
            point->gameObject().AddComponent<InvObjSpawner>(name.substr(prefix.size()));
            ++placed;
        }
    }
    return placed;
}

}  // namespace game
