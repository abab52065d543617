// The map's hazards in every map scene: its burning pools (the barrels and mines are room
// objects the map spawners bring).
#include <string>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/combat/HazardTemplates.h"

namespace game {

void InstallHazardsPart(GameClient& client) {
    engine::App* app = &client.app();
    app->scenes().SceneLoaded.Subscribe([app](const std::string& scene) {
        if (scene != "MainMenu") AddMapDamageZones(*app);
    });
}

}  // namespace game
