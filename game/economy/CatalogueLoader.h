#pragma once
#include <string>
#include <vector>

#include "game/economy/CatalogueSettings.h"
#include "game/economy/CharacterData.h"
#include "game/economy/InventoryCategoryData.h"
#include "game/economy/PlayerGunPrefabData.h"

namespace game {

// Readers of the catalogue files (formats in content/catalogue/README.md). Each returns
// false with the reasons in `error` when anything was wrong. A file that cannot be read
// or parsed leaves `out` untouched; a bad entry is skipped and the good ones are kept.
bool LoadCharacters(const std::string& path, std::vector<CharacterData>& out, std::string& error);
bool LoadPreviewGuns(const std::string& path, std::vector<PlayerGunPrefabData>& out, std::string& error);
bool LoadInventoryCategories(const std::string& path, std::vector<InventoryCategoryData>& out,
                             std::string& error);
bool LoadCatalogueSettings(const std::string& path, CatalogueSettings& out, std::string& error);

}  // namespace game
