#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/match/GameMode.h"
#include "game/match/MapID.h"

namespace game {

// One entry of the catalogue's map list (content/maps.json).
struct Map {
    MapID mapID = MapID::Proto01;
    std::string name;                 // caption on the map buttons
    std::string icon;                 // picture id on buttons and room rows
    int32_t order = 0;                // the catalogue shows the highest first
    std::vector<GameMode> compModes;  // the game types playable on this map

    bool Supports(GameMode mode) const {
        return std::find(compModes.begin(), compModes.end(), mode) != compModes.end();
    }
};

}  // namespace game
