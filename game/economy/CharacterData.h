#pragma once
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "game/economy/ShopItemData.h"

namespace game {

// One character of the catalogue: its shop record and the skins it can wear. The first
// character of the catalogue is the default one.
struct CharacterData {
    // One outfit, drawn as coloured greybox parts (linear RGBA).
    struct Skin {
        std::string name;
        glm::vec4 body{0.5f, 0.5f, 0.5f, 1.0f};
        glm::vec4 head{0.8f, 0.7f, 0.6f, 1.0f};
        glm::vec4 accent{0.2f, 0.2f, 0.2f, 1.0f};  // equipment: helmet, vest, backpack
    };

    ShopItemData shopItem;  // shopItem.id is the template name the match spawns
    std::vector<Skin> skins;
};

}  // namespace game
