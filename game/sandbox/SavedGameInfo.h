#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace game {

// One placed object as a saved game keeps it: not in any scene, just what re-creating it
// needs.
struct SavedItem {
    uint8_t id = 0;          // item number of the template
    uint8_t categoryId = 0;  // category number of the template
    std::string prefabName;  // the template it is spawned from
    glm::vec3 pos{0};        // world position, metres
    glm::vec3 rot{0};        // Euler angles, degrees, each 0..360
};

// What reading a saved game yields.
struct SavedGameInfo {
    std::string gameTitle;
    std::string sceneName;
    std::vector<SavedItem> items;
};

}  // namespace game
