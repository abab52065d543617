#pragma once
#include <string>

#include <glm/vec4.hpp>

#include "game/economy/StoreType.h"

namespace game {

// The catalogue's single values: store links, the target store and the team colours.
struct CatalogueSettings {
    std::string gameUrlAndroid;
    std::string gameUrlIOS;
    std::string privacyPolicyUrl;
    StoreType storeType = StoreType::GooglePlay;
    glm::vec4 teamA_Color{0.2f, 0.4f, 1.0f, 1.0f};  // linear RGBA
    glm::vec4 teamB_Color{1.0f, 0.25f, 0.2f, 1.0f};
};

}  // namespace game
