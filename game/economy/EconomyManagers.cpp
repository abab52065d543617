#include "game/economy/EconomyManagers.h"

#include "engine/core/World.h"
#include "game/economy/DataModel.h"
#include "game/economy/InvItemsPrefabDatabase.h"
#include "game/economy/LocalStore.h"
#include "game/economy/StatisticsManager.h"
#include "game/economy/StorageController.h"

namespace game {

engine::GameObject& AddEconomyManagers(engine::World& world, const std::string& contentDir) {
    engine::GameObject* root = world.Create("EconomyManagers");
    // Start order: the profile first, so the wallet and the catalogue read a settled store.
    root->AddComponent<StorageController>();
    root->AddComponent<StatisticsManager>();
    root->AddComponent<LocalStore>();
    root->AddComponent<DataModel>(contentDir);
    root->AddComponent<InvItemsPrefabDatabase>(contentDir);
    return *root;
}

}  // namespace game
